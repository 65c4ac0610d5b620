#include "plataforma/unicode/propiedades.hpp"

#include "plataforma/unicode/tablas.hpp"

namespace brevantix::unicode {
namespace {

std::uint32_t bits(char32_t c) {
  // Unassigned past the last plane: category Cn, everything else zero.
  return c <= 0x10FFFF ? tablas::propiedades[c] : static_cast<std::uint32_t>(Categoria::Cn);
}

}  // namespace

Categoria categoria(char32_t c) { return static_cast<Categoria>(bits(c) & 0x1F); }
ClaseBidi clase_bidi(char32_t c) { return static_cast<ClaseBidi>((bits(c) >> 5) & 0x1F); }
TipoDeUnion tipo_de_union(char32_t c) { return static_cast<TipoDeUnion>((bits(c) >> 10) & 0x7); }
std::uint8_t clase_combinatoria(char32_t c) { return static_cast<std::uint8_t>(bits(c) >> 16); }
bool es_espacio_blanco(char32_t c) { return (bits(c) >> 13) & 1; }
bool es_alfabetico(char32_t c) { return (bits(c) >> 14) & 1; }

bool es_marca(char32_t c) {
  const auto g = categoria(c);
  return g == Categoria::Mn || g == Categoria::Mc || g == Categoria::Me;
}

bool es_numero(char32_t c) {
  const auto g = categoria(c);
  return g == Categoria::Nd || g == Categoria::Nl || g == Categoria::No;
}

}  // namespace brevantix::unicode
