#include "salida/comandos_de_salida.hpp"

namespace brevantix {
namespace {

constexpr std::string_view no_abierta = "La salida no está abierta.";

}  // namespace

Hecho salida_siempre_encima(Shell& shell, bool encima) {
  auto ventana = shell.ventana(etiqueta_de_salida);
  if (!ventana) return fallo(std::string(no_abierta));
  if (auto h = ventana->fijar_siempre_encima(encima); !h) return fallo("No se pudo cambiar la ventana: " + h.error());
  return {};
}

Hecho salida_al_fondo(Shell& shell, Carpetas& carpetas, bool fondo) {
  auto ventana = shell.ventana(etiqueta_de_salida);
  if (!ventana) return fallo(std::string(no_abierta));
  // A window kept above cannot also sit at the back. Leaving the back does not put it above again.
  if (fondo) {
    if (auto h = ventana->fijar_siempre_encima(false); !h) return fallo("No se pudo soltar la salida: " + h.error());
  }
  if (auto h = ventana->fijar_al_fondo(fondo); !h) return fallo("No se pudo mandar la salida al fondo: " + h.error());

  Recordado r = leer_recordado(carpetas);
  r.al_fondo = fondo;
  guardar_recordado(carpetas, r);
  return {};
}

}  // namespace brevantix
