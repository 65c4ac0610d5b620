#include "demo/paginas.hpp"

#include <map>

#include "demo/sitio.hpp"

namespace brevantix::demo {
namespace {

using Valores = std::map<std::string, std::string, std::less<>>;

// Replaces every {{NAME}} of the template in one pass; inserted text is not scanned again.
std::string rellenar(std::string_view plantilla, const Valores& valores) {
  std::string salida;
  salida.reserve(plantilla.size() * 2);
  std::size_t i = 0;
  while (i < plantilla.size()) {
    const std::size_t abre = plantilla.find("{{", i);
    if (abre == std::string_view::npos) break;
    const std::size_t cierra = plantilla.find("}}", abre + 2);
    if (cierra == std::string_view::npos) break;
    salida.append(plantilla.substr(i, abre - i));
    const auto nombre = plantilla.substr(abre + 2, cierra - abre - 2);
    if (const auto it = valores.find(nombre); it != valores.end()) {
      salida += it->second;
    } else {
      salida.append(plantilla.substr(abre, cierra + 2 - abre));
    }
    i = cierra + 2;
  }
  salida.append(plantilla.substr(i));
  return salida;
}

// JSON placed inside a <script> element: "</" must not close it.
std::string json_para_script(const nlohmann::json& valor) {
  const std::string texto = valor.dump();
  std::string salida;
  salida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    salida += texto[i];
    if (texto[i] == '<' && i + 1 < texto.size() && texto[i + 1] == '/') salida += '\\';
  }
  return salida;
}

std::string guion_incrustado(const std::optional<GuionDePagina>& guion) {
  if (!guion) return "null";
  return json_para_script(nlohmann::json{{"id", guion->id}, {"pasos", guion->pasos}});
}

Valores comunes(const std::optional<GuionDePagina>& guion) {
  return {
      {"ESTILO_COMUN", std::string(archivo_del_sitio("comun.css"))},
      {"GUION_JS", std::string(archivo_del_sitio("guion.js"))},
      {"GUION", guion_incrustado(guion)},
  };
}

}  // namespace

std::string escapar_html(std::string_view texto) {
  std::string salida;
  for (const char c : texto) {
    switch (c) {
      case '&': salida += "&amp;"; break;
      case '<': salida += "&lt;"; break;
      case '>': salida += "&gt;"; break;
      case '"': salida += "&quot;"; break;
      case '\'': salida += "&#39;"; break;
      default: salida += c;
    }
  }
  return salida;
}

std::string pagina_panel() {
  auto valores = comunes(std::nullopt);
  valores["ESTILO_PANEL"] = archivo_del_sitio("panel.css");
  valores["PANEL_JS"] = archivo_del_sitio("panel.js");
  return rellenar(archivo_del_sitio("panel.html"), valores);
}

std::string pagina_guion(const GuionDePagina& guion) {
  auto valores = comunes(guion);
  valores["ID"] = escapar_html(guion.id);
  return rellenar(archivo_del_sitio("guion.html"), valores);
}

std::string pagina_compania(std::string_view tipo, std::string_view token, std::string_view live,
                            const std::optional<GuionDePagina>& guion) {
  auto valores = comunes(guion);
  const bool mvps = tipo == "mvps";
  valores["TITULO"] = mvps ? "Tabla de MVPs" : "Mi live";
  valores["TIPO"] = escapar_html(tipo);
  valores["TOKEN"] = escapar_html(token);
  valores["LIVE"] = mvps ? "—" : escapar_html(live.empty() ? "(sin tipo)" : live);
  return rellenar(archivo_del_sitio("compania.html"), valores);
}

std::string pagina_salida(const std::optional<GuionDePagina>& guion) {
  return rellenar(archivo_del_sitio("salida.html"), comunes(guion));
}

}  // namespace brevantix::demo
