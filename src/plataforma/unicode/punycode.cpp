#include "plataforma/unicode/punycode.hpp"

#include <cstdint>
#include <limits>

namespace brevantix::unicode {
namespace {

constexpr std::uint32_t base = 36, t_min = 1, t_max = 26, skew = 38, damp = 700, sesgo_inicial = 72,
                        n_inicial = 0x80;
// Numbers stay below 2^31, as in other implementations, so the same labels overflow everywhere.
constexpr std::uint32_t maximo = 0x7FFFFFFF;

std::uint32_t adaptar(std::uint32_t delta, std::uint32_t puntos, bool primera) {
  delta = primera ? delta / damp : delta / 2;
  delta += delta / puntos;
  std::uint32_t k = 0;
  while (delta > ((base - t_min) * t_max) / 2) {
    delta /= base - t_min;
    k += base;
  }
  return k + (base - t_min + 1) * delta / (delta + skew);
}

char digito(std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

std::optional<std::uint32_t> valor(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  return std::nullopt;
}

std::uint32_t umbral(std::uint32_t k, std::uint32_t sesgo) {
  return k <= sesgo ? t_min : k >= sesgo + t_max ? t_max : k - sesgo;
}

}  // namespace

std::optional<std::string> punycode_codificar(std::u32string_view entrada) {
  std::string salida;
  for (char32_t c : entrada) {
    if (c < 0x80) salida.push_back(static_cast<char>(c));
  }
  const auto basicos = static_cast<std::uint32_t>(salida.size());
  std::uint32_t hechos = basicos;
  if (basicos > 0) salida.push_back('-');
  std::uint32_t n = n_inicial, delta = 0, sesgo = sesgo_inicial;
  while (hechos < entrada.size()) {
    std::uint32_t m = maximo;
    for (char32_t c : entrada) {
      if (c >= n && c < m) m = c;
    }
    if (m - n > (maximo - delta) / (hechos + 1)) return std::nullopt;
    delta += (m - n) * (hechos + 1);
    n = m;
    for (char32_t c : entrada) {
      if (c < n && ++delta > maximo) return std::nullopt;
      if (c != n) continue;
      std::uint32_t q = delta;
      for (std::uint32_t k = base;; k += base) {
        const std::uint32_t t = umbral(k, sesgo);
        if (q < t) break;
        salida.push_back(digito(t + (q - t) % (base - t)));
        q = (q - t) / (base - t);
      }
      salida.push_back(digito(q));
      sesgo = adaptar(delta, hechos + 1, hechos == basicos);
      delta = 0;
      ++hechos;
    }
    ++delta;
    ++n;
  }
  return salida;
}

std::optional<std::u32string> punycode_decodificar(std::string_view entrada) {
  std::u32string salida;
  const auto guion = entrada.rfind('-');
  std::size_t p = 0;
  if (guion != std::string_view::npos) {
    for (; p < guion; ++p) {
      if (static_cast<unsigned char>(entrada[p]) >= 0x80) return std::nullopt;
      salida.push_back(static_cast<unsigned char>(entrada[p]));
    }
    p = guion + 1;
  }
  std::uint32_t n = n_inicial, i = 0, sesgo = sesgo_inicial;
  while (p < entrada.size()) {
    const std::uint32_t i_anterior = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = base;; k += base) {
      if (p >= entrada.size()) return std::nullopt;
      const auto d = valor(entrada[p++]);
      if (!d) return std::nullopt;
      if (*d > (maximo - i) / w) return std::nullopt;
      i += *d * w;
      const std::uint32_t t = umbral(k, sesgo);
      if (*d < t) break;
      if (w > maximo / (base - t)) return std::nullopt;
      w *= base - t;
    }
    const auto puntos = static_cast<std::uint32_t>(salida.size() + 1);
    sesgo = adaptar(i - i_anterior, puntos, i_anterior == 0);
    if (i / puntos > maximo - n) return std::nullopt;
    n += i / puntos;
    i %= puntos;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
    salida.insert(salida.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return salida;
}

}  // namespace brevantix::unicode
