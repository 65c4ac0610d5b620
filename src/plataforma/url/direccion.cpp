// The two uses the program makes of URLs: checking an address, and deriving a companion window's
// address from the main window's.

#include "plataforma/url/url.hpp"

namespace brevantix {

bool es_url_absoluta(std::string_view entrada) { return analizar_url(entrada).has_value(); }

Resultado<std::string> direccion_con(std::string_view direccion, std::string_view ruta,
                                     std::optional<std::string_view> consulta) {
  auto url = analizar_url(direccion);
  if (!url) return fallo(url.error());
  if (url->tiene_ruta_opaca()) return fallo("URL has no path to replace");
  url->fijar_ruta(ruta);
  url->fijar_consulta(consulta.value_or(""));
  url->fijar_fragmento("");
  return url->href();
}

}  // namespace brevantix
