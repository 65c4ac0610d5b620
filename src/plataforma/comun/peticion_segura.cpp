#include "plataforma/comun/peticion_segura.hpp"

#include <algorithm>

namespace brevantix {
namespace {

bool es_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

bool con_controles(std::string_view texto) {
  return std::ranges::any_of(texto, [](char c) { return es_control(static_cast<unsigned char>(c)); });
}

Hecho comprobar_direccion(std::string_view direccion) {
  if (con_controles(direccion)) return fallo("URL rejected: the address holds a control character");
  return {};
}

Hecho comprobar_peticion(std::string_view metodo, std::string_view direccion,
                         const std::vector<std::pair<std::string, std::string>>& cabeceras) {
  if (auto bien = comprobar_direccion(direccion); !bien) return bien;
  if (metodo.empty() || con_controles(metodo)) return fallo("the request method is empty or holds a control character");
  for (const auto& [nombre, valor] : cabeceras) {
    if (nombre.empty() || con_controles(nombre)) return fallo("a request header's name is empty or holds a control character");
    // The value is never quoted: it may be a credential.
    if (std::ranges::any_of(valor, [](char c) { return c != '\t' && es_control(static_cast<unsigned char>(c)); })) {
      return fallo("the request header " + nombre + " holds a control character");
    }
  }
  return {};
}

}  // namespace brevantix
