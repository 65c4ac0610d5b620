#include "plataforma/unicode/utf.hpp"

namespace brevantix::unicode {

char32_t leer_utf8(std::string_view t, std::size_t& i) {
  const auto b = static_cast<unsigned char>(t[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  std::size_t faltan;
  unsigned char bajo = 0x80, alto = 0xBF;
  char32_t c;
  if (b >= 0xC2 && b <= 0xDF) {
    faltan = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    faltan = 2;
    c = b & 0x0F;
    if (b == 0xE0) bajo = 0xA0;
    if (b == 0xED) alto = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    faltan = 3;
    c = b & 0x07;
    if (b == 0xF0) bajo = 0x90;
    if (b == 0xF4) alto = 0x8F;  // nothing past U+10FFFF
  } else {
    ++i;
    return mal_formado;
  }
  ++i;
  for (; faltan > 0; --faltan) {
    // The byte that breaks the sequence is not part of it: it starts afresh.
    if (i >= t.size()) return mal_formado;
    const auto s = static_cast<unsigned char>(t[i]);
    if (s < bajo || s > alto) return mal_formado;
    c = (c << 6) | (s & 0x3F);
    bajo = 0x80;
    alto = 0xBF;
    ++i;
  }
  return c;
}

char32_t leer_utf8_hacia_atras(std::string_view t, std::size_t& i) {
  // A sequence is at most 4 bytes: find its lead byte, then read it forwards.
  std::size_t inicio = i - 1;
  while (inicio > 0 && i - inicio < 4 && (static_cast<unsigned char>(t[inicio]) & 0xC0) == 0x80) --inicio;
  std::size_t j = inicio;
  const char32_t c = leer_utf8(t, j);
  if (c == mal_formado || j != i) {
    --i;
    return mal_formado;
  }
  i = inicio;
  return c;
}

void escribir_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool es_utf8_valido(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    if (static_cast<unsigned char>(t[i]) < 0x80) {
      ++i;
    } else if (leer_utf8(t, i) == mal_formado) {
      return false;
    }
  }
  return true;
}

std::u32string utf8_a_escalares(std::string_view t) {
  std::u32string salida;
  salida.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    const char32_t c = leer_utf8(t, i);
    salida.push_back(c == mal_formado ? reemplazo : c);
  }
  return salida;
}

std::string escalares_a_utf8(std::u32string_view t) {
  std::string salida;
  salida.reserve(t.size());
  for (char32_t c : t) escribir_utf8(salida, c);
  return salida;
}

std::string utf8_con_reemplazos(std::string_view t) {
  std::string salida;
  salida.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t inicio = i;
    const char32_t c = leer_utf8(t, i);
    if (c == mal_formado) {
      escribir_utf8(salida, reemplazo);
    } else {
      salida.append(t.substr(inicio, i - inicio));
    }
  }
  return salida;
}

std::u16string utf8_a_utf16(std::string_view t) {
  std::u16string salida;
  salida.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    char32_t c = leer_utf8(t, i);
    if (c == mal_formado) c = reemplazo;
    if (c < 0x10000) {
      salida.push_back(static_cast<char16_t>(c));
    } else {
      c -= 0x10000;
      salida.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
      salida.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
  }
  return salida;
}

std::string utf16_a_utf8(std::u16string_view t) {
  std::string salida;
  salida.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    char32_t c = t[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = reemplazo;
    }
    escribir_utf8(salida, c);
  }
  return salida;
}

}  // namespace brevantix::unicode
