#include "salida/comandos_de_salida.hpp"
#include "salida/posiciones.hpp"
#include "salida/tamanos.hpp"

namespace brevantix {

Resultado<EstadoDeSalida> colocar_salida(Shell& shell, Carpetas& carpetas, Sitio sitio) {
  auto ventana = shell.ventana(etiqueta_de_salida);
  if (!ventana) return fallo("La salida no está abierta.");
  auto tamano = colocar_en_sitio(shell, *ventana, sitio);
  if (!tamano) return fallo(tamano.error());

  Recordado r = leer_recordado(carpetas);
  r.sitio = sitio;
  guardar_recordado(carpetas, r);

  const double escala = ventana->escala().value_or(1.0);
  // Only the width tells a full-HD capture apart.
  std::optional<std::string> aviso;
  if (tamano->ancho != 1080) aviso = aviso_de_salida(*tamano, ": al moverla cambió la escala del monitor.");
  return estado_abierto(*tamano, escala, std::move(aviso), r, contar_monitores(shell));
}

}  // namespace brevantix
