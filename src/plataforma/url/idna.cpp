/*
 * Converts a domain to ASCII, lower-casing plain ASCII directly and leaving the rest to the
 * Unicode library.
 */
#include "plataforma/url/idna.hpp"

#include <algorithm>

#include "plataforma/unicode/uts46.hpp"
#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {

std::optional<std::string> dominio_a_ascii(std::string_view dominio) {
  if (dominio.empty()) return std::nullopt;
  if (std::all_of(dominio.begin(), dominio.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string salida(dominio);
    for (char& c : salida) c = minuscula_ascii(c);
    return salida;
  }
  auto ascii = unicode::dominio_a_ascii(dominio);
  // An empty result counts as failure, so callers never receive an empty domain.
  if (!ascii || ascii->empty()) return std::nullopt;
  return ascii;
}

}  // namespace brevantix::url_detalle
