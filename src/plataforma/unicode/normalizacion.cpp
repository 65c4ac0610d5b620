#include "plataforma/unicode/normalizacion.hpp"

#include <algorithm>

#include "plataforma/unicode/propiedades.hpp"
#include "plataforma/unicode/tablas.hpp"

namespace brevantix::unicode {
namespace {

// Hangul syllables decompose and compose by arithmetic, not by table.
constexpr char32_t s_base = 0xAC00, l_base = 0x1100, v_base = 0x1161, t_base = 0x11A7;
constexpr char32_t l_cuenta = 19, v_cuenta = 21, t_cuenta = 28, n_cuenta = v_cuenta * t_cuenta,
                   s_cuenta = l_cuenta * n_cuenta;

void descomponer_en(std::u32string& salida, char32_t c) {
  if (c >= s_base && c < s_base + s_cuenta) {
    const char32_t s = c - s_base;
    salida.push_back(l_base + s / n_cuenta);
    salida.push_back(v_base + (s % n_cuenta) / t_cuenta);
    if (s % t_cuenta != 0) salida.push_back(t_base + s % t_cuenta);
    return;
  }
  const std::uint32_t d = c <= 0x10FFFF ? tablas::descomposicion[c] : 0;
  const std::uint32_t largo = d & 0xFF;
  if (largo == 0) {
    salida.push_back(c);
    return;
  }
  salida.append(tablas::secuencias + (d >> 8), largo);
}

// The primary composite of the pair, or 0.
char32_t componer(char32_t a, char32_t b) {
  if (a >= l_base && a < l_base + l_cuenta && b >= v_base && b < v_base + v_cuenta) {
    return s_base + ((a - l_base) * v_cuenta + (b - v_base)) * t_cuenta;
  }
  if (a >= s_base && a < s_base + s_cuenta && (a - s_base) % t_cuenta == 0 && b > t_base && b < t_base + t_cuenta) {
    return a + (b - t_base);
  }
  const auto* fin = tablas::composiciones + tablas::cuantas_composiciones;
  const auto* p = std::lower_bound(tablas::composiciones, fin, tablas::Composicion{a, b, 0},
                                   [](const tablas::Composicion& x, const tablas::Composicion& y) {
                                     return x.primero != y.primero ? x.primero < y.primero : x.segundo < y.segundo;
                                   });
  return p != fin && p->primero == a && p->segundo == b ? p->compuesto : 0;
}

}  // namespace

std::u32string nfd(std::u32string_view texto) {
  std::u32string salida;
  salida.reserve(texto.size());
  for (char32_t c : texto) descomponer_en(salida, c);
  // Canonical order: each run of non-starters sorted by combining class, stably.
  for (std::size_t i = 0; i < salida.size();) {
    if (clase_combinatoria(salida[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < salida.size() && clase_combinatoria(salida[j]) != 0) ++j;
    if (j - i > 1) {
      std::stable_sort(salida.begin() + static_cast<std::ptrdiff_t>(i), salida.begin() + static_cast<std::ptrdiff_t>(j),
                       [](char32_t a, char32_t b) { return clase_combinatoria(a) < clase_combinatoria(b); });
    }
    i = j;
  }
  return salida;
}

std::u32string nfc(std::u32string_view texto) {
  std::u32string s = nfd(texto);
  if (s.empty()) return s;
  // Where the last starter went, if one has come yet.
  constexpr std::size_t ninguno = static_cast<std::size_t>(-1);
  std::size_t inicial = clase_combinatoria(s[0]) == 0 ? 0 : ninguno;
  int clase_previa = 0;
  std::size_t escritos = 1;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char32_t c = s[i];
    const int clase = clase_combinatoria(c);
    // Blocked when a character of the same or a higher class stands between the starter and c.
    if (inicial != ninguno && (clase_previa < clase || clase_previa == 0)) {
      if (const char32_t compuesto = componer(s[inicial], c); compuesto != 0) {
        s[inicial] = compuesto;
        continue;
      }
    }
    if (clase == 0) inicial = escritos;
    clase_previa = clase;
    s[escritos++] = c;
  }
  s.resize(escritos);
  return s;
}

bool es_nfc(std::u32string_view texto) { return nfc(texto) == texto; }

}  // namespace brevantix::unicode
