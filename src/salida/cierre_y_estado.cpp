#include "salida/comandos_de_salida.hpp"

namespace brevantix {

EstadoDeSalida cerrar_salida(Shell& shell) {
  if (auto ventana = shell.ventana(etiqueta_de_salida)) (void)ventana->cerrar();
  return estado_cerrado();
}

EstadoDeSalida estado_de_salida(Shell& shell, Carpetas& carpetas) {
  auto ventana = shell.ventana(etiqueta_de_salida);
  if (!ventana) return estado_cerrado();
  const TamanoFisico tamano = ventana->tamano_interior().value_or(TamanoFisico{});
  const double escala = ventana->escala().value_or(1.0);
  const Recordado recordado = leer_recordado(carpetas);
  return estado_abierto(tamano, escala, std::nullopt, recordado, contar_monitores(shell));
}

}  // namespace brevantix
