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

// A page's strings reach the parser as scalar values: a lone surrogate escape in the data becomes U+FFFD,
// as the conversion to a USVString does, and the JSON reader would refuse it otherwise.
std::string sin_surrogados_sueltos(const std::string& t) {
  auto surrogado = [&](std::size_t i, unsigned desde, unsigned hasta) -> bool {
    if (i + 6 > t.size() || t[i] != '\\' || t[i + 1] != 'u') return false;
    const unsigned v = static_cast<unsigned>(std::stoul(t.substr(i + 2, 4), nullptr, 16));
    return v >= desde && v <= hasta;
  };
  std::string salida;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] != '\\') {
      salida += t[i++];
    } else if (surrogado(i, 0xD800, 0xDBFF) && surrogado(i + 6, 0xDC00, 0xDFFF)) {
      salida += t.substr(i, 12);
      i += 12;
    } else if (surrogado(i, 0xD800, 0xDFFF)) {
      salida += "\\ufffd";
      i += 6;
    } else {
      salida += t.substr(i, 2);
      i += 2;
    }
  }
  return salida;
}

json leer_datos(const std::string& nombre) {
  std::ifstream archivo(std::string(BREVANTIX_DATOS_DE_PRUEBA) + "/wpt-url/" + nombre, std::ios::binary);
  if (!archivo) return json();
  std::stringstream texto;
  texto << archivo.rdbuf();
  return json::parse(sin_surrogados_sueltos(texto.str()));
}

std::string caso(const json& c) {
  std::string s = "input <" + c["input"].get<std::string>() + ">";
  if (c.contains("base") && c["base"].is_string()) s += " base <" + c["base"].get<std::string>() + ">";
  return s;
}

// Every component the data names, compared against what the URL gives.
void comparar(const Url& url, const json& esperado, const std::string& nombre) {
  const std::string origen = url.origen();
  const std::map<std::string, std::string_view> obtenido = {
      {"href", url.href()},       {"origin", origen},             {"protocol", url.protocolo()},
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

// Each case as a host of "https://<input>/x": the host the data expects, or no URL at all.
int comprobar_dominios(const json& datos) {
  int casos = 0;
  for (const auto& c : datos) {
    if (!c.is_object()) continue;
    const std::string entrada = c["input"].get<std::string>();
    // An empty host cannot be written in a URL ("https:///x" has host "x").
    if (entrada.empty()) continue;
    ++casos;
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
  return casos;
}

TEST(UrlConformidad, DominioAAsciiDeToascii) {
  const json datos = leer_datos("toascii.json");
  ASSERT_TRUE(datos.is_array());
  const int casos = comprobar_dominios(datos);
  EXPECT_EQ(casos, 87);
  RecordProperty("casos", casos);
}

TEST(UrlConformidad, DominioAAsciiDeIdnaTestV2) {
  const json datos = leer_datos("IdnaTestV2.json");
  ASSERT_TRUE(datos.is_array());
  const int casos = comprobar_dominios(datos);
  EXPECT_GT(casos, 2600);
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
