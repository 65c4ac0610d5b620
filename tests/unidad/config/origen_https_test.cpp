// Origins read as a browser reads them: the trusted ones from the build settings and a page's reported one
// meet in one canonical form, and anything that is not a bare https origin is refused with its reason.
#include <gtest/gtest.h>

#include "config/origen_https.hpp"

namespace brevantix::config {
namespace {

TEST(OrigenHttps, FormaCanonica) {
  struct Caso {
    std::string_view entrada, texto, host;
    std::uint16_t puerto;
  };
  for (const Caso& c : {
           Caso{"https://127.1", "https://127.0.0.1", "127.0.0.1", 443},
           Caso{"HTTPS://LOCALHOST:443", "https://localhost", "localhost", 443},
           Caso{"https://ejemplo.com:443/", "https://ejemplo.com", "ejemplo.com", 443},
           Caso{"https://Panel.Example:08443", "https://panel.example:8443", "panel.example", 8443},
           Caso{"https://bücher.example", "https://xn--bcher-kva.example", "xn--bcher-kva.example", 443},
           Caso{"https://[0:0::1]:65535", "https://[::1]:65535", "[::1]", 65535},
           Caso{"  https://panel.example\n", "https://panel.example", "panel.example", 443},
       }) {
    const auto o = leer_origen_https(c.entrada);
    ASSERT_TRUE(o) << c.entrada << ": " << o.error();
    EXPECT_EQ(o->texto, c.texto) << c.entrada;
    EXPECT_EQ(o->host, c.host) << c.entrada;
    EXPECT_EQ(o->puerto, c.puerto) << c.entrada;
  }
}

TEST(OrigenHttps, LoQueNoEsUnOrigenHttpsSeRechazaConSuRazon) {
  const std::string mas = "has more than an origin (a user, path, query or fragment)";
  for (const auto& [entrada, razon] : std::vector<std::pair<std::string_view, std::string>>{
           {"http://panel.example", "is not https"},
           {"brevantix://localhost", "is not https"},
           {"https://panel.example/ruta", mas},
           {"https://panel.example?", mas},
           {"https://panel.example#x", mas},
           {"https://ana:clave@panel.example", mas},
           {"https://panel.example:0", "has port 0"},
           {"https://panel.example:65536", "is not a URL"},
           {"null", "is not a URL"},
           {"", "is not a URL"},
       }) {
    const auto o = leer_origen_https(entrada);
    ASSERT_FALSE(o) << entrada;
    EXPECT_EQ(o.error(), "'" + std::string(entrada) + "' " + razon);
  }
}

TEST(OrigenHttps, HostsDeBucleLocal) {
  for (std::string_view host : {"localhost", "127.0.0.1", "127.255.0.9", "[::1]"}) EXPECT_TRUE(es_host_de_bucle_local(host)) << host;
  for (std::string_view host : {"panel.example", "127.example", "128.0.0.1", "[::2]", "localhost.example"}) {
    EXPECT_FALSE(es_host_de_bucle_local(host)) << host;
  }
}

}  // namespace
}  // namespace brevantix::config
