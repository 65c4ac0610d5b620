#pragma once
// The generated character tables (generado/tablas.cpp, written by scripts/unicode/generar-tablas.mjs). Each
// table maps every code point to a 32-bit value in two steps: the code point's block picks a row of stage 2,
// whose entry indexes the table's distinct values.

#include <cstddef>
#include <cstdint>

namespace brevantix::unicode::tablas {

struct DosEtapas {
  const std::uint16_t* etapa1;
  const std::uint16_t* etapa2;
  const std::uint32_t* valores;
  unsigned bits_por_bloque;

  // `c` must be at most U+10FFFF.
  std::uint32_t operator[](char32_t c) const {
    const std::uint32_t bloque = etapa1[c >> bits_por_bloque];
    const std::uint32_t mascara = (std::uint32_t{1} << bits_por_bloque) - 1;
    return valores[etapa2[(bloque << bits_por_bloque) | (c & mascara)]];
  }
};

// General category (bits 0-4), bidi class (5-9), joining type (10-12), White_Space (13), Alphabetic (14),
// canonical combining class (16-23); the enums of propiedades.hpp give the numbers.
extern const DosEtapas propiedades;
// IDNA status in bits 0-1 (valid, mapped, ignored, disallowed); for mapped, the length in bits 2-7 and the
// offset into `secuencias` above.
extern const DosEtapas idna;
// Full canonical decomposition, lower and upper case mapping: the length in bits 0-7 (0: none, the code
// point stands for itself) and the offset into `secuencias` above.
extern const DosEtapas descomposicion;
extern const DosEtapas minusculas;
extern const DosEtapas mayusculas;

extern const char32_t secuencias[];

// Primary composites, sorted by their two parts.
struct Composicion {
  char32_t primero;
  char32_t segundo;
  char32_t compuesto;
};
extern const Composicion composiciones[];
extern const std::size_t cuantas_composiciones;

}  // namespace brevantix::unicode::tablas
