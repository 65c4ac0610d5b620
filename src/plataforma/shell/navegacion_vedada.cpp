#include "plataforma/shell/navegacion_vedada.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace brevantix {
namespace {

// The scheme of an absolute address, in lower case; empty when there is none.
std::string esquema_de(std::string_view direccion) {
  const auto dos_puntos = direccion.find(':');
  if (dos_puntos == std::string_view::npos || dos_puntos == 0) return {};
  std::string esquema(direccion.substr(0, dos_puntos));
  const bool valido = std::isalpha(static_cast<unsigned char>(esquema[0])) &&
                      std::ranges::all_of(esquema, [](unsigned char c) {
                        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
                      });
  if (!valido) return {};
  std::ranges::transform(esquema, esquema.begin(), [](unsigned char c) { return std::tolower(c); });
  return esquema;
}

}  // namespace

bool navegacion_vedada(std::string_view destino, std::string_view documento, bool redireccion,
                       std::string_view esquema_propio) {
  const std::string a = esquema_de(destino);
  if (a != esquema_propio && a != "file") return false;
  // A server's redirect is remote whatever the window showed before.
  if (redireccion) return true;
  // Nothing shown yet, a blank page, or a page of our own: the load is the program's or its own page's.
  const std::string desde = esquema_de(documento);
  return !(documento.empty() || desde == esquema_propio || desde == "about");
}

}  // namespace brevantix
