#pragma once
// Percent-encoding sets, percent-decoding and the UTF-8 clean-up the parser runs first. Every routine
// works on bytes of well-formed UTF-8: all bytes of a non-ASCII character are above 0x7E and so belong
// to every set, which makes byte-wise encoding equal to encoding whole characters.

#include <array>
#include <string>
#include <string_view>

#include "plataforma/comun/ascii.hpp"

namespace brevantix::url_detalle {

using ConjuntoDePorcentaje = std::array<bool, 256>;

namespace conjuntos {

constexpr ConjuntoDePorcentaje con_extra(ConjuntoDePorcentaje base, std::string_view extra) {
  for (char c : extra) base[static_cast<unsigned char>(c)] = true;
  return base;
}

constexpr ConjuntoDePorcentaje control_c0_inicial() {
  ConjuntoDePorcentaje c{};
  for (int b = 0; b < 256; ++b) c[b] = b < 0x20 || b > 0x7E;
  return c;
}

inline constexpr ConjuntoDePorcentaje control_c0 = control_c0_inicial();
inline constexpr ConjuntoDePorcentaje fragmento = con_extra(control_c0, " \"<>`");
inline constexpr ConjuntoDePorcentaje consulta = con_extra(control_c0, " \"#<>");
inline constexpr ConjuntoDePorcentaje consulta_especial = con_extra(consulta, "'");
inline constexpr ConjuntoDePorcentaje ruta = con_extra(consulta, "?^`{}");
inline constexpr ConjuntoDePorcentaje info_de_usuario = con_extra(ruta, "/:;=@[\\]|");

}  // namespace conjuntos

inline void codificar_en(std::string& salida, unsigned char b, const ConjuntoDePorcentaje& conjunto) {
  if (!conjunto[b]) {
    salida.push_back(static_cast<char>(b));
    return;
  }
  constexpr char hex[] = "0123456789ABCDEF";
  salida.push_back('%');
  salida.push_back(hex[b >> 4]);
  salida.push_back(hex[b & 0xF]);
}

// Runs that need no encoding are copied whole.
inline void codificar_en(std::string& salida, std::string_view texto, const ConjuntoDePorcentaje& conjunto) {
  std::size_t i = 0;
  for (;;) {
    std::size_t j = i;
    while (j < texto.size() && !conjunto[static_cast<unsigned char>(texto[j])]) ++j;
    salida.append(texto.data() + i, j - i);
    if (j == texto.size()) return;
    codificar_en(salida, static_cast<unsigned char>(texto[j]), conjunto);
    i = j + 1;
  }
}

// "%41" becomes "A"; a "%" not followed by two hex digits stays as it is.
std::string decodificar_porcentaje(std::string_view texto);

// Each ill-formed UTF-8 sequence becomes U+FFFD, as a UTF-8 decoder with replacement does; well-formed
// input comes back unchanged. Callers check `es_utf8_valido` first to skip the copy.
bool es_utf8_valido(std::string_view texto);
std::string utf8_con_reemplazo(std::string_view texto);

constexpr bool es_alfa(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool es_digito(int c) { return c >= '0' && c <= '9'; }
constexpr bool es_hex(int c) { return es_digito(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr int valor_hex(int c) { return es_digito(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace brevantix::url_detalle
