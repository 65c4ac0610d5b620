/*
 * Expands the key list into a constant table of names and values, which a linear search compares
 * exactly, case included; a name not found gives nullopt.
 */
#include "plataforma/combinaciones/teclas.hpp"

namespace brevantix {
namespace {

#define BREVANTIX_ENTRADA(nombre) NombreDeTecla{#nombre, TeclaFisica::nombre},
constexpr NombreDeTecla tabla[] = {BREVANTIX_TECLAS_FISICAS(BREVANTIX_ENTRADA)};
#undef BREVANTIX_ENTRADA

}  // namespace

std::span<const NombreDeTecla> teclas_fisicas() { return tabla; }

std::optional<TeclaFisica> tecla_fisica(std::string_view nombre) {
  for (const auto& t : tabla) {
    if (t.nombre == nombre) return t.tecla;
  }
  return std::nullopt;
}

}  // namespace brevantix
