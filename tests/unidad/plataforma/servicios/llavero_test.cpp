/*
 * Checks the size limit on keyring secrets, counted in UTF-16 bytes, and the wiping of a secret
 * from memory. The count is tested alone first, then through fijar on an in-memory store whose
 * write counter shows whether a secret got that far.
 */
#include <gtest/gtest.h>

#include "dobles/llavero_en_memoria.hpp"

namespace brevantix {
namespace {

// The text says chars, but the 2560 compares with bytes: 1280 units of two bytes each.
constexpr std::string_view texto_demasiado_largo =
    "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars";

TEST(LimiteDelLlavero, CuentaUnidadesUtf16) {
  struct Caso {
    std::string texto;
    std::size_t bytes;
  };
  for (const auto& [texto, bytes] : std::vector<Caso>{
           {"", 0},
           {"abc", 6},
           {"ñá", 4},                 // two-byte sequences: one unit each
           {"€", 2},                  // three bytes, still the basic plane
           {"😀", 4},                 // outside the basic plane: a surrogate pair
           {"a😀é\n", 10},
       }) {
    EXPECT_EQ(bytes_en_utf16(texto), bytes) << texto;
  }
}

// The limit falls on 1280 units; a character outside the basic plane counts twice.
TEST(LimiteDelLlavero, SeComprueba_AntesDeLlegarAlAlmacen) {
  dobles::LlaveroEnMemoria doble;
  auto entrada = doble.abrir("s", "c");
  ASSERT_TRUE(entrada);
  struct Caso {
    std::string secreto;
    bool aceptado;
  };
  // With the emoji as two units, 1278 + 2 = 1280 passes and 1279 + 2 = 1281 fails.
  for (const auto& [secreto, aceptado] : std::vector<Caso>{
           {std::string(1280, 'a'), true},
           {std::string(1281, 'a'), false},
           {std::string(1278, 'a') + "😀", true},
           {std::string(1279, 'a') + "😀", false},
           {std::string(1280, 'n') + "ñ", false},
       }) {
    // One store serves all the cases, so its counter is compared with its value before each write.
    const int antes = doble.escrituras;
    auto r = (*entrada)->fijar(secreto);
    EXPECT_EQ(r.has_value(), aceptado) << secreto.size();
    EXPECT_EQ(doble.escrituras, antes + (aceptado ? 1 : 0)) << "the store must not be asked about a long secret";
    if (!aceptado) {
      EXPECT_EQ(r.error().tipo, TipoDeFalloDelLlavero::demasiado_largo);
      EXPECT_EQ(r.error().descripcion, texto_demasiado_largo);
    }
  }
}

TEST(LimiteDelLlavero, BorrarEnMemoria_DejaElBufferEnCeros) {
  std::string s = "contraseña muy secreta de más de quince";
  const char* buffer = s.data();
  const std::size_t capacidad = s.capacity();
  borrar_en_memoria(s);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.data(), buffer);
  // Goes through the whole capacity, not just the old length, so nothing may remain behind the
  // text either.
  for (std::size_t i = 0; i < capacidad; ++i) ASSERT_EQ(buffer[i], '\0') << i;
}

}  // namespace
}  // namespace brevantix
