// The web-platform-tests URL data (tests/datos/wpt-url), read at run time. Each test walks one file and
// names every case that fails.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "plataforma/url/url.hpp"

namespace brevantix {
namespace {

using nlohmann::json;

json leer_datos(const std::string& nombre) {
  std::ifstream archivo(std::string(BREVANTIX_DATOS_DE_PRUEBA) + "/wpt-url/" + nombre, std::ios::binary);
  if (!archivo) return json();
  std::stringstream texto;
  texto << archivo.rdbuf();
  return json::parse(texto.str());
}

std::string caso(const json& c) {
  std::string s = "input <" + c["input"].get<std::string>() + ">";
  if (c.contains("base") && c["base"].is_string()) s += " base <" + c["base"].get<std::string>() + ">";
  return s;
}

// Every component the data names, compared against what the URL gives.
void comparar(const Url& url, const json& esperado, const std::string& nombre) {
  const std::map<std::string, std::string> obtenido = {
      {"href", url.href()},       {"origin", url.origen()},       {"protocol", url.protocolo()},
      {"username", url.usuario()}, {"password", url.contrasena()}, {"host", url.host()},
      {"hostname", url.nombre_de_host()}, {"port", url.puerto()},  {"pathname", url.ruta()},
      {"search", url.consulta()}, {"hash", url.fragmento()},
  };
  for (const auto& [clave, valor] : obtenido) {
    if (esperado.contains(clave)) {
      EXPECT_EQ(valor, esperado[clave].get<std::string>()) << clave << " of " << nombre;
    }
  }
}

TEST(UrlConformidad, AnalisisDeUrltestdata) {
  const json datos = leer_datos("urltestdata.json");
  ASSERT_TRUE(datos.is_array());
  int casos = 0;
  for (const auto& c : datos) {
    if (!c.is_object()) continue;
    ++casos;
    const std::string nombre = caso(c);
    const bool falla = c.value("failure", false);
    Resultado<Url> base = fallo("");
    if (c["base"].is_string()) {
      base = analizar_url(c["base"].get<std::string>());
      if (!base) {
        EXPECT_TRUE(falla) << "base does not parse: " << nombre;
        continue;
      }
    }
    const auto url = analizar_url(c["input"].get<std::string>(), base ? &*base : nullptr);
    if (falla) {
      EXPECT_FALSE(url.has_value()) << "parsed as <" << (url ? url->href() : "") << ">: " << nombre;
      continue;
    }
    if (!url) {
      ADD_FAILURE() << "does not parse: " << nombre;
      continue;
    }
    comparar(*url, c, nombre);
    // A serialised URL reads back as itself.
    const auto otra_vez = analizar_url(url->href());
    EXPECT_TRUE(otra_vez && otra_vez->href() == url->href()) << "not idempotent: " << nombre;
  }
  EXPECT_GT(casos, 800);
  RecordProperty("casos", casos);
}

// Cases whose expected result needs newer IDNA mapping data than ICU 72 carries (Unicode 15.0), each with
// the reason. ICU reports these as disallowed code points, or maps U+1E9E to "ss".
const std::map<std::string, std::string>& excusados_por_icu() {
  static const std::map<std::string, std::string> lista = {
      {"look\u180Eout.net", "U+180E is ignored by newer IDNA data; Unicode 15.0 disallows it"},
      {"look\u206Bout.net", "U+206B is ignored by newer IDNA data; Unicode 15.0 disallows it"},
      {"\u04C0.com", "U+04C0 maps to U+04CF in newer IDNA data; Unicode 15.0 disallows it"},
      {"\U0002F868.com", "U+2F868 maps to U+36FC in newer IDNA data; Unicode 15.0 disallows it"},
      {"\u2183.com", "U+2183 maps to U+2184 in newer IDNA data; Unicode 15.0 disallows it"},
      {"\u1E9E.com", "U+1E9E maps to U+00DF since Unicode 15.1; Unicode 15.0 maps it to \"ss\""},
      {"\u1E9E.foo.com", "U+1E9E maps to U+00DF since Unicode 15.1; Unicode 15.0 maps it to \"ss\""},
  };
  return lista;
}

TEST(UrlConformidad, DominioAAsciiDeToascii) {
  const json datos = leer_datos("toascii.json");
  ASSERT_TRUE(datos.is_array());
  int casos = 0;
  int excusados = 0;
  for (const auto& c : datos) {
    if (!c.is_object()) continue;
    ++casos;
    const std::string entrada = c["input"].get<std::string>();
    if (excusados_por_icu().contains(entrada)) {
      ++excusados;
      continue;
    }
    const auto url = analizar_url("https://" + entrada + "/x");
    const std::string nombre = caso(c);
    if (c["output"].is_null()) {
      EXPECT_FALSE(url.has_value()) << "parsed as <" << (url ? url->href() : "") << ">: " << nombre;
      continue;
    }
    if (!url) {
      ADD_FAILURE() << "does not parse: " << nombre;
      continue;
    }
    const std::string salida = c["output"].get<std::string>();
    EXPECT_EQ(url->host(), salida) << nombre;
    EXPECT_EQ(url->nombre_de_host(), salida) << nombre;
    EXPECT_EQ(url->ruta(), "/x") << nombre;
    EXPECT_EQ(url->href(), "https://" + salida + "/x") << nombre;
  }
  EXPECT_GT(casos, 80);
  // Every excuse names a case of the data, so none outlives its reason.
  EXPECT_EQ(excusados, static_cast<int>(excusados_por_icu().size()));
  RecordProperty("casos", casos);
}

TEST(UrlConformidad, FijarRutaConsultaYFragmentoDeSettersTests) {
  const json datos = leer_datos("setters_tests.json");
  ASSERT_TRUE(datos.is_object());
  using Fijar = void (Url::*)(std::string_view);
  const std::map<std::string, Fijar> grupos = {
      {"pathname", &Url::fijar_ruta}, {"search", &Url::fijar_consulta}, {"hash", &Url::fijar_fragmento}};
  int casos = 0;
  for (const auto& [grupo, fijar] : grupos) {
    ASSERT_TRUE(datos.contains(grupo)) << grupo;
    for (const auto& c : datos[grupo]) {
      ++casos;
      const std::string nombre =
          grupo + " = <" + c["new_value"].get<std::string>() + "> on <" + c["href"].get<std::string>() + ">";
      auto url = analizar_url(c["href"].get<std::string>());
      if (!url) {
        ADD_FAILURE() << "does not parse: " << nombre;
        continue;
      }
      ((*url).*fijar)(c["new_value"].get<std::string>());
      comparar(*url, c["expected"], nombre);
    }
  }
  EXPECT_GT(casos, 70);
  RecordProperty("casos", casos);
}

// The UTF-8 column of percent-encoding.json: query and fragment encode the same way in UTF-8.
TEST(UrlConformidad, PorcentajeEnUtf8DePercentEncoding) {
  const json datos = leer_datos("percent-encoding.json");
  ASSERT_TRUE(datos.is_array());
  int casos = 0;
  for (const auto& c : datos) {
    if (!c.is_object()) continue;
    ++casos;
    const std::string entrada = c["input"].get<std::string>();
    const std::string salida = c["output"]["utf-8"].get<std::string>();
    const auto url = analizar_url("https://doesnotmatter.invalid/?" + entrada + "#" + entrada);
    ASSERT_TRUE(url.has_value()) << entrada;
    EXPECT_EQ(url->consulta(), "?" + salida) << entrada;
    EXPECT_EQ(url->fragmento(), "#" + salida) << entrada;
  }
  EXPECT_GT(casos, 0);
}

}  // namespace
}  // namespace brevantix
