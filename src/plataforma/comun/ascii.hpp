#pragma once
// Case rules of ASCII letters only, for protocol texts (schemes, hosts, percent escapes, header names) whose
// case is ASCII's whatever the locale.

#include <cstddef>
#include <string_view>

namespace brevantix {

constexpr char minuscula_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Equal but for the case of ASCII letters.
constexpr bool igual_sin_mayusculas_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (minuscula_ascii(a[i]) != minuscula_ascii(b[i])) return false;
  }
  return true;
}

}  // namespace brevantix
