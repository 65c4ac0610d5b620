#pragma once
// Character properties from the generated tables: what the host names, the Downloads names and the
// shortcut grammar ask about a code point. Code points past U+10FFFF read as unassigned.

#include <cstdint>

namespace brevantix::unicode {

// In the order the generator numbers them.
enum class Categoria : std::uint8_t {
  Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No, Pc, Pd, Ps, Pe, Pi, Pf, Po, Sm, Sc, Sk, So, Zs, Zl, Zp, Cc, Cf, Cs, Co, Cn,
};
enum class ClaseBidi : std::uint8_t {
  L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON, LRE, LRO, RLE, RLO, PDF, LRI, RLI, FSI, PDI,
};
enum class TipoDeUnion : std::uint8_t { U, C, D, R, L, T };

Categoria categoria(char32_t c);
ClaseBidi clase_bidi(char32_t c);
TipoDeUnion tipo_de_union(char32_t c);
// Canonical_Combining_Class: 0 for starters.
std::uint8_t clase_combinatoria(char32_t c);
bool es_espacio_blanco(char32_t c);  // White_Space
bool es_alfabetico(char32_t c);      // Alphabetic
// General_Category Mark (Mn, Mc, Me).
bool es_marca(char32_t c);
// General_Category Number (Nd, Nl, No).
bool es_numero(char32_t c);

}  // namespace brevantix::unicode
