#pragma once
// The output state record every output command answers.

#include <cstdint>
#include <optional>
#include <string>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/servicios/shell.hpp"
#include "salida/recordado.hpp"
#include "salida/sitio.hpp"

namespace brevantix {

struct EstadoDeSalida {
  bool abierta = false;
  std::uint32_t ancho = 0;
  std::uint32_t alto = 0;
  double escala = 1.0;
  std::optional<std::string> aviso;
  std::optional<Sitio> sitio;
  bool al_fondo = false;
  std::uint64_t monitores = 1;
  bool operator==(const EstadoDeSalida&) const = default;
};

// No output window. It always reports one monitor, whatever the machine has.
inline EstadoDeSalida estado_cerrado() { return {}; }

// Members in the record's order; sent compact.
JsonOrdenado a_json(const EstadoDeSalida& e);

// How many monitors the shell lists; 1 when the list cannot be had.
std::uint64_t contar_monitores(Shell& shell);

// An open output window's answer, with the remembered place filled in from `r`.
EstadoDeSalida estado_abierto(TamanoFisico tamano, double escala, std::optional<std::string> aviso,
                              const Recordado& r, std::uint64_t monitores);

}  // namespace brevantix
