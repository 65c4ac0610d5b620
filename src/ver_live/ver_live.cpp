#include "ver_live/ver_live.hpp"

#include <mutex>

#include "tabla_mvps/companera.hpp"
#include "tabla_mvps/token.hpp"

namespace brevantix {
namespace {

// The live view's own companion lock: an MVP table being opened never holds it up.
std::mutex& cerrojo_de_ver_live() {
  static std::mutex cerrojo;
  return cerrojo;
}

}  // namespace

Hecho abrir_ver_live(Shell& shell, std::string_view token, std::string_view live) {
  // Unlike the table, the main window and its address are checked before the token.
  auto principal = direccion_de_la_principal(shell);
  if (!principal) return fallo(principal.error());
  if (!token_valido(token)) return fallo("El link de la pantalla del live no es válido.");
  if (live != "individual" && live != "grupal") return fallo("Ese live no existe.");
  auto direccion =
      direccion_companera(std::move(*principal), "/en-vivo/" + std::string(token), "live=" + std::string(live));
  return mostrar_companera(
      shell, cerrojo_de_ver_live(),
      ajustes_de_companera(etiqueta_de_ver_live, std::move(direccion), "Brevantix \u00B7 Mi live", {540, 960}),
      "No se pudo abrir la ventana del live: ");
}

}  // namespace brevantix
