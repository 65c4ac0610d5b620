#include "tabla_mvps/tabla_mvps.hpp"

#include <mutex>

#include "tabla_mvps/companera.hpp"
#include "tabla_mvps/token.hpp"

namespace brevantix {
namespace {

// The table's own companion lock, separate from the live view's.
std::mutex& cerrojo_de_tabla_mvps() {
  static std::mutex cerrojo;
  return cerrojo;
}

}  // namespace

Hecho abrir_tabla_mvps(Shell& shell, std::string_view token) {
  if (!token_valido(token)) return fallo("El link de la tabla de MVPs no es válido.");
  auto principal = direccion_de_la_principal(shell);
  if (!principal) return fallo(principal.error());
  auto direccion = direccion_companera(std::move(*principal), "/mvps/" + std::string(token), std::nullopt);
  return mostrar_companera(
      shell, cerrojo_de_tabla_mvps(),
      ajustes_de_companera(etiqueta_de_tabla_mvps, std::move(direccion), "Brevantix \u00B7 Tabla de MVPs", {560, 820}),
      "No se pudo abrir la tabla de MVPs: ");
}

void cerrar_tabla_mvps(Shell& shell) {
  if (auto tabla = shell.ventana(etiqueta_de_tabla_mvps)) (void)tabla->cerrar();
}

}  // namespace brevantix
