#include "config/permisos.hpp"

#include <iterator>

namespace brevantix::config {

std::vector<EntradaDeAcceso> entradas_de_la_concesion() {
  std::vector<EntradaDeAcceso> entradas;
  for (auto contexto : contextos_concedidos) {
    entradas.push_back({contexto, {std::begin(ventanas_concedidas), std::end(ventanas_concedidas)}});
  }
  return entradas;
}

}  // namespace brevantix::config
