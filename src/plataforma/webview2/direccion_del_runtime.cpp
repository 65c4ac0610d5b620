#include "plataforma/webview2/direccion_del_runtime.hpp"

#include "plataforma/url/url.hpp"

namespace brevantix::windows {

std::string direccion_del_runtime(std::string_view direccion, std::string_view esquema_propio) {
  auto url = analizar_url(direccion);
  if (!url) return std::string(direccion);
  if (url->esquema() != esquema_propio) return url->href();
  // Parsed as http would be, then given its own scheme back.
  const std::string resto = url->href().substr(esquema_propio.size());
  auto como_http = analizar_url("http" + resto);
  if (!como_http) return url->href();
  return std::string(esquema_propio) + como_http->href().substr(4);
}

}  // namespace brevantix::windows
