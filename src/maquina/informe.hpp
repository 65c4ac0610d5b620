#pragma once
// The machine report the page receives.

#include <cstdint>
#include <string>

#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {

struct DatosDeLaMaquina {
  double memoriaGb = 0.0;  // GiB, one decimal
  std::string procesador;
  std::uint32_t nucleos = 0;
  std::uint32_t hilos = 0;
  std::string grafica;  // adapter names joined by " + "
  std::string sistema;
};

// Members in the report's order: memoriaGb, procesador, nucleos, hilos, grafica, sistema.
JsonOrdenado a_json(const DatosDeLaMaquina& datos);

}  // namespace brevantix
