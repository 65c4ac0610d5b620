#include "plataforma/comun/texto.hpp"

#include "plataforma/unicode/mayusculas.hpp"
#include "plataforma/unicode/propiedades.hpp"
#include "plataforma/unicode/utf.hpp"

namespace brevantix {

std::string utf8_con_reemplazos(std::string_view bytes) { return unicode::utf8_con_reemplazos(bytes); }

std::string_view recortar_espacios(std::string_view texto) {
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t i = inicio;
    const char32_t c = unicode::leer_utf8(texto, i);
    if (c == unicode::mal_formado || !unicode::es_espacio_blanco(c)) break;
    inicio = i;
  }
  std::size_t fin = texto.size();
  while (fin > inicio) {
    std::size_t i = fin;
    const char32_t c = unicode::leer_utf8_hacia_atras(texto, i);
    if (c == unicode::mal_formado || !unicode::es_espacio_blanco(c)) break;
    fin = i;
  }
  return texto.substr(inicio, fin - inicio);
}

std::string a_minusculas(std::string_view texto) { return unicode::a_minusculas(texto); }

std::string a_mayusculas(std::string_view texto) { return unicode::a_mayusculas(texto); }

std::size_t contar_escalares(std::string_view texto) {
  std::size_t cuenta = 0;
  for (std::size_t i = 0; i < texto.size(); ++cuenta) unicode::leer_utf8(texto, i);
  return cuenta;
}

}  // namespace brevantix
