#pragma once
// Small Unicode text helpers over our own tables (plataforma/unicode), the same on every system.

#include <string>
#include <string_view>

namespace brevantix {

// The bytes as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string utf8_con_reemplazos(std::string_view bytes);

// The text without Unicode white space at either end (valid UTF-8 expected).
std::string_view recortar_espacios(std::string_view texto);

// Full case mapping, language-neutral and without context (one character may become several, ß → SS).
std::string a_minusculas(std::string_view texto);
std::string a_mayusculas(std::string_view texto);

// How many Unicode scalar values the UTF-8 text holds (each ill-formed sequence counts as one).
std::size_t contar_escalares(std::string_view texto);

}  // namespace brevantix
