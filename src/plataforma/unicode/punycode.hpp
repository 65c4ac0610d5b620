#pragma once
// Punycode (RFC 3492), the encoding of the "xn--" labels of international domain names, without the prefix.

#include <optional>
#include <string>
#include <string_view>

namespace brevantix::unicode {

// nullopt when the number would overflow (labels of several kilobytes).
std::optional<std::string> punycode_codificar(std::u32string_view etiqueta);
// nullopt when `codigo` is no Punycode: a non-ASCII byte, a bad digit, a truncated number, an overflow, or
// a value past U+10FFFF or in the surrogates.
std::optional<std::u32string> punycode_decodificar(std::string_view codigo);

}  // namespace brevantix::unicode
