/*
 * Decodes percent escapes byte by byte and forwards the UTF-8 checks to the Unicode library.
 */
#include "plataforma/url/porcentaje.hpp"

#include "plataforma/unicode/utf.hpp"

namespace brevantix::url_detalle {

std::string decodificar_porcentaje(std::string_view texto) {
  std::string salida;
  salida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '%' && i + 2 < texto.size() && es_hex(texto[i + 1]) && es_hex(texto[i + 2])) {
      salida.push_back(static_cast<char>(valor_hex(texto[i + 1]) * 16 + valor_hex(texto[i + 2])));
      // Skips both digits, so decoded output is not scanned again: "%2541" gives "%41", not "A".
      i += 2;
    } else {
      salida.push_back(texto[i]);
    }
  }
  return salida;
}

bool es_utf8_valido(std::string_view texto) { return unicode::es_utf8_valido(texto); }

std::string utf8_con_reemplazo(std::string_view texto) { return unicode::utf8_con_reemplazos(texto); }

}  // namespace brevantix::url_detalle
