#include "plataforma/unicode/mayusculas.hpp"

#include "plataforma/unicode/tablas.hpp"
#include "plataforma/unicode/utf.hpp"

namespace brevantix::unicode {
namespace {

std::string mapear(std::string_view texto, const tablas::DosEtapas& tabla, char ascii_desde, char ascii_hasta) {
  std::string salida;
  salida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    const char b = texto[i];
    if (static_cast<unsigned char>(b) < 0x80) {
      salida.push_back(b >= ascii_desde && b <= ascii_hasta ? static_cast<char>(b ^ 0x20) : b);
      ++i;
      continue;
    }
    char32_t c = leer_utf8(texto, i);
    if (c == mal_formado) c = reemplazo;
    const std::uint32_t m = tabla[c];
    if ((m & 0xFF) == 0) {
      escribir_utf8(salida, c);
    } else {
      for (std::uint32_t k = 0; k < (m & 0xFF); ++k) escribir_utf8(salida, tablas::secuencias[(m >> 8) + k]);
    }
  }
  return salida;
}

}  // namespace

std::string a_minusculas(std::string_view texto) { return mapear(texto, tablas::minusculas, 'A', 'Z'); }
std::string a_mayusculas(std::string_view texto) { return mapear(texto, tablas::mayusculas, 'a', 'z'); }

}  // namespace brevantix::unicode
