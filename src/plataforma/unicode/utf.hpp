#pragma once
// UTF-8 and UTF-16 as the web reads them: each ill-formed sequence (a maximal subpart, as the Unicode
// standard defines it) becomes one U+FFFD, and a lone surrogate in UTF-16 too.

#include <cstddef>
#include <string>
#include <string_view>

namespace brevantix::unicode {

inline constexpr char32_t reemplazo = 0xFFFD;
// What `leer_utf8` returns for an ill-formed sequence.
inline constexpr char32_t mal_formado = 0xFFFFFFFF;

// The scalar value starting at `texto[i]`, advancing `i` past it; `mal_formado` (and `i` past the
// ill-formed subpart) when the bytes there are not UTF-8. `i` must be below `texto.size()`.
char32_t leer_utf8(std::string_view texto, std::size_t& i);

// The scalar value ending just before `texto[i]`, moving `i` back to its start; `mal_formado` (and `i`
// one byte back) when those bytes do not end a well-formed sequence. `i` must be above 0.
char32_t leer_utf8_hacia_atras(std::string_view texto, std::size_t& i);

void escribir_utf8(std::string& salida, char32_t c);

bool es_utf8_valido(std::string_view texto);

std::u32string utf8_a_escalares(std::string_view texto);
std::string escalares_a_utf8(std::u32string_view texto);
std::string utf8_con_reemplazos(std::string_view texto);

std::u16string utf8_a_utf16(std::string_view texto);
std::string utf16_a_utf8(std::u16string_view texto);

}  // namespace brevantix::unicode
