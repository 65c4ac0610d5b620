#include "salida/tamanos.hpp"

#include <cmath>

namespace brevantix {
namespace {

constexpr std::string_view motivo_monitor_bajo = ": usa un monitor más alto para 1080p.";

bool es_entero(double x) { return x - std::trunc(x) == 0; }

}  // namespace

std::string aviso_de_salida(TamanoFisico t, std::string_view motivo) {
  return "Salida a " + std::to_string(t.ancho) + "\u00D7" + std::to_string(t.alto) + std::string(motivo);
}

TamanoElegido elegir_tamano(TamanoFisico referencia) {
  TamanoFisico elegido = TAMANOS_SALIDA.back();
  for (const auto& t : TAMANOS_SALIDA) {
    if (t.ancho <= referencia.ancho && t.alto <= referencia.alto) {
      elegido = t;
      break;
    }
  }
  if (elegido.ancho == 1080) return {elegido, std::nullopt};
  return {elegido, aviso_de_salida(elegido, motivo_monitor_bajo)};
}

Resultado<TamanoFisico> fijar_tamano(Ventana& ventana, TamanoFisico t, double escala) {
  // Logical units when they land on whole physical pixels; otherwise the toolkit's rounding could leave
  // the capture one pixel off, so physical pixels are set directly.
  Hecho fijado;
  bool logico = false;
  if (escala > 0) {
    const double ancho = static_cast<double>(t.ancho) / escala;
    const double alto = static_cast<double>(t.alto) / escala;
    if (es_entero(ancho) && es_entero(alto)) {
      logico = true;
      fijado = ventana.fijar_tamano_logico({ancho, alto});
    }
  }
  if (!logico) fijado = ventana.fijar_tamano_fisico(t);
  if (!fijado) return fallo("No se pudo fijar el tamaño de la salida: " + fijado.error());
  (void)ventana.fijar_redimensionable(false);
  return t;
}

}  // namespace brevantix
