// The update endpoint: placeholders in both spellings, and the https-only rule.
#include <gtest/gtest.h>

#include "actualizador/configuracion.hpp"
#include "actualizador/direccion.hpp"

namespace brevantix::actualizador {
namespace {

TEST(Direccion, LlenaLosMarcadoresEnAmbasFormas) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"https://p.example/api/escritorio/actualizacion/{{target}}/{{arch}}/{{current_version}}",
       "https://p.example/api/escritorio/actualizacion/linux/x86_64/0.6.2"},
      {"https://p.example/u/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D",
       "https://p.example/u/linux/x86_64/0.6.2"},
      {"https://p.example/u/%7b%7btarget%7d%7d-%7B{arch}%7d?v={{current_version}}", "https://p.example/u/linux-x86_64?v=0.6.2"},
      // Anything else stays as written.
      {"https://p.example/{{other}}/{target}/{{target}", "https://p.example/{{other}}/{target}/{{target}"},
      {"https://p.example/%7B%7Btarget%7D", "https://p.example/%7B%7Btarget%7D"},
  };
  for (const auto& [plantilla, esperada] : casos) {
    EXPECT_EQ(llenar_plantilla(plantilla, "linux", "x86_64", "0.6.2"), esperada) << plantilla;
  }
  // Values are path text: a build part's "+" is encoded.
  EXPECT_EQ(llenar_plantilla("https://p/{{current_version}}", "linux", "x86_64", "1.0.0-rc.1+b/2"),
            "https://p/1.0.0-rc.1%2Bb%2F2");
}

TEST(Direccion, LaDeEstaCompilacion) {
#ifdef _WIN32
  const std::string sistema = "windows";
#else
  const std::string sistema = "linux";
#endif
  const auto a = ajustes_compilados();
  EXPECT_TRUE(a.plantilla.ends_with("/api/escritorio/actualizacion/{{target}}/{{arch}}/{{current_version}}"));
  EXPECT_EQ(a.objetivo, sistema);
  EXPECT_EQ(a.arquitectura, "x86_64");
  EXPECT_EQ(a.version_actual, "0.6.2");
  EXPECT_EQ(a.plataforma(), sistema + "-x86_64");
}

TEST(Direccion, SoloHttps) {
  const std::vector<std::pair<std::string, bool>> casos = {
      {"https://p.example/x", true}, {"HTTPS://p.example/x", true}, {"http://p.example/x", false},
      {"https:p.example/x", false},  {"ftp://p.example", false},     {"//p.example/x", false},
      {"https://", false},           {"", false},                    {" https://p.example", false},
  };
  for (const auto& [direccion, https] : casos) EXPECT_EQ(es_https(direccion), https) << direccion;
}

}  // namespace
}  // namespace brevantix::actualizador
