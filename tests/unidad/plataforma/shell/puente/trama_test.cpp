// The bridge's framing, as every engine's sender posts it.
#include "plataforma/shell/puente/trama.hpp"

#include <gtest/gtest.h>

namespace brevantix {
namespace {

TEST(Trama, OrigenNombreYArgumentos) {
  auto p = partir_peticion("https://panel.example\n\"guardar\\\"x\"{\"a\":1}");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->origen, "https://panel.example");
  EXPECT_EQ(p->comando, "guardar\"x");
  EXPECT_EQ(p->argumentos, "{\"a\":1}");
  for (const char* mal : {"", "https://panel.example", "https://panel.example\nguardar{}", "o\n\"sin fin{}"}) {
    EXPECT_FALSE(partir_peticion(mal)) << mal;
  }
}

// A byte array posted as a string of U+0000..U+00FF, back into bytes; a character past U+00FF or broken
// UTF-8 (a forged message) is refused, never guessed at.
TEST(Trama, TextoBinarioABytes) {
  using Bytes = std::vector<std::uint8_t>;
  const std::vector<std::pair<std::string, std::optional<Bytes>>> casos = {
      {"", Bytes{}},
      {std::string("a\0z", 3), Bytes{'a', 0, 'z'}},
      {"\xC2\x80\xC3\xBF\x7F", Bytes{0x80, 0xFF, 0x7F}},
      {"\xC4\x80", std::nullopt},
      {"\xE2\x82\xAC", std::nullopt},
      {"a\xC3", std::nullopt},
      {"\xC3\x28", std::nullopt},
      {"\x80", std::nullopt},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(bytes_de_texto_binario(texto), esperado) << texto.size();
}

}  // namespace
}  // namespace brevantix
