// The program's own uses of the URL parser: "is this an absolute URL?", companion addresses, and bytes
// that are not UTF-8 (the conformance data holds only well-formed text).

#include <gtest/gtest.h>

#include <string>

#include "plataforma/url/url.hpp"

namespace brevantix {
namespace {

TEST(UrlAbsoluta, SoloLoQueAnalizaSinBase) {
  struct Caso {
    const char* entrada;
    bool absoluta;
  };
  const Caso casos[] = {
      {"https://panel.brevantix.app/salida?x=1#y", true},
      {"  http://127.0.0.1:8080/  ", true},
      {"about:blank", true},
      {"obs:capture", true},
      {"/salida/pagina", false},
      {"salida/pagina", false},
      {"//panel.brevantix.app/salida", false},
      {"", false},
      {"https://", false},
      {"https://exa mple.com/", false},
      {"http://[::1/", false},
      {"https://panel.brevantix.app:65536/", false},
  };
  for (const auto& c : casos) EXPECT_EQ(es_url_absoluta(c.entrada), c.absoluta) << c.entrada;
}

TEST(UrlDireccionCon, ConservaOrigenYCredencialesYCambiaElResto) {
  struct Caso {
    const char* principal;
    const char* ruta;
    std::optional<std::string_view> consulta;
    const char* esperada;
  };
  const Caso casos[] = {
      {"https://panel.brevantix.app/inicio?tab=2#arriba", "/mvps/abcdefghijklmnopqrst", std::nullopt,
       "https://panel.brevantix.app/mvps/abcdefghijklmnopqrst"},
      {"https://ana:secreto@127.0.0.1:8443/a/b/c?x#y", "/en-vivo/abcdefghijklmnopqrst", "live=grupal",
       "https://ana:secreto@127.0.0.1:8443/en-vivo/abcdefghijklmnopqrst?live=grupal"},
      {"http://[::1]:3000", "/en-vivo/T", "live=individual", "http://[::1]:3000/en-vivo/T?live=individual"},
      // Whatever the path holds stays in the path: it cannot start a query or a fragment.
      {"https://panel.brevantix.app/", "/mvps/a?b#c d", std::nullopt, "https://panel.brevantix.app/mvps/a%3Fb%23c%20d"},
      // An empty query is no query.
      {"https://panel.brevantix.app/?q", "/x", "", "https://panel.brevantix.app/x"},
  };
  for (const auto& c : casos) {
    const auto d = direccion_con(c.principal, c.ruta, c.consulta);
    ASSERT_TRUE(d.has_value()) << c.principal;
    EXPECT_EQ(*d, c.esperada) << c.principal;
  }
}

TEST(UrlDireccionCon, FallaSinDireccionOSinRuta) {
  EXPECT_EQ(direccion_con("no es una url", "/mvps/x", std::nullopt), fallo("Invalid URL"));
  EXPECT_EQ(direccion_con("", "/mvps/x", std::nullopt), fallo("Invalid URL"));
  EXPECT_EQ(direccion_con("about:blank", "/mvps/x", std::nullopt), fallo("URL has no path to replace"));
}

TEST(UrlBytes, LoQueNoEsUtf8SeLeeComoCaracterDeReemplazo) {
  struct Caso {
    std::string entrada;
    std::string href;
  };
  const Caso casos[] = {
      {"https://a.example/\xFF", "https://a.example/%EF%BF%BD"},
      {"https://a.example/?\xC3", "https://a.example/?%EF%BF%BD"},
      {"https://a.example/#\xE2\x82x", "https://a.example/#%EF%BF%BDx"},
      {std::string("sc:\xF0\x9F\x98", 6) + "\x80", "sc:%F0%9F%98%80"},
      {std::string("https://a.example/\0", 19), "https://a.example/"},
  };
  for (const auto& c : casos) {
    const auto url = analizar_url(c.entrada);
    ASSERT_TRUE(url.has_value()) << c.entrada;
    EXPECT_EQ(url->href(), c.href);
  }
  // A host whose percent-decoded bytes are not UTF-8 is no domain.
  EXPECT_FALSE(analizar_url("https://%FF.example/").has_value());
  EXPECT_FALSE(analizar_url("https://\xFF.example/").has_value());
}

}  // namespace
}  // namespace brevantix
