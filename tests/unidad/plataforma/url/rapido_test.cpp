// The common-address reader against the state machine: wherever the quick reader answers, both give the
// same URL. Run over every input of urltestdata.json and a table of addresses near its edges.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plataforma/url/analizador.hpp"

namespace brevantix::url_detalle {
namespace {

std::string ver(const Url& u) {
  std::string s;
  for (std::string_view parte : {std::string_view(u.href()), std::string_view(" | "), u.usuario(), std::string_view(":"),
                                 u.contrasena(), std::string_view("@"), u.nombre_de_host(), std::string_view(":"),
                                 u.puerto(), std::string_view(" "), u.ruta(), std::string_view(" "), u.consulta(),
                                 std::string_view(" "), u.fragmento()}) {
    s += parte;
  }
  return s;
}

// Whether the quick reader took `entrada`; when it did, the state machine must agree.
bool comparar(const std::string& entrada) {
  Url rapida;
  if (!Analizador::analizar_rapido(entrada, rapida)) return false;
  Url lenta;
  EXPECT_TRUE(Analizador::analizar(entrada, nullptr, lenta, std::nullopt)) << entrada;
  EXPECT_EQ(ver(rapida), ver(lenta)) << entrada;
  return true;
}

TEST(UrlRapida, CoincideConLaMaquinaEnUrltestdata) {
  std::ifstream archivo(std::string(BREVANTIX_DATOS_DE_PRUEBA) + "/wpt-url/urltestdata.json", std::ios::binary);
  std::stringstream texto;
  texto << archivo.rdbuf();
  int tomadas = 0;
  for (const auto& c : nlohmann::json::parse(texto.str())) {
    if (c.is_object() && comparar(c["input"].get<std::string>())) ++tomadas;
  }
  EXPECT_GT(tomadas, 50);
}

TEST(UrlRapida, LasDelPanelYLasQueDejaALaMaquina) {
  const std::vector<std::string> tomadas = {
      "https://panel.brevantix.app/mvps/123?live=grupal#top",
      "HTTPS://Panel.Brevantix.APP:443/mvps/123",
      "http://example.com:8080",
      "https://example.com:/a",
      "https://example.com?",
      "https://example.com#",
      "wss://a_b.example/x//y/",
      "ftp://x.y:21/%41%2e%2e/",
      "https://xn--a.com/",
      "https://example.com:0443/",
      "https://example.com/a/b/c?x=1&y=%zz#f/g?h",
  };
  for (const auto& e : tomadas) EXPECT_TRUE(comparar(e)) << e;
  const std::vector<std::string> dejadas = {
      " https://example.com/",  "https://example.com/ ",  "https://exa\tmple.com/", "https:example.com",
      "https:///example.com",   "https://user@example.com/", "https://example.com\\a", "https://1.2.3.4/",
      "https://example.0x10/",  "https://example.9./", "https://[::1]/",        "https://ex%41mple.com/",
      "https://example.com/./a", "https://example.com/a/..", "https://example.com/%2E", "https://example.com/a b",
      "https://example.com/?a'b", "https://example.com/#a b", "https://example.com:99999/", "https://exämple.com/",
      "file:///a",              "foo://example.com/",     "https://example.com:000000443/", "https://example.com/^",
      "https://example.com/.../a",
  };
  for (const auto& e : dejadas) {
    EXPECT_FALSE(comparar(e)) << e;
  }
}

}  // namespace
}  // namespace brevantix::url_detalle
