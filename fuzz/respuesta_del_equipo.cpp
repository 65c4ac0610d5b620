// Arbitrary bytes as the hardware helper's output, read as the machine report reads it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "maquina/respuesta_del_equipo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view respuesta(reinterpret_cast<const char*>(datos), largo);
  const auto leida = brevantix::leer_respuesta_del_equipo(respuesta);
  if (leida.memoria_instalada && *leida.memoria_instalada == 0) std::abort();
  const auto unidas = brevantix::unir_graficas(leida.graficas);
  if (unidas.size() > respuesta.size() * 2 + 3) std::abort();
  return 0;
}
