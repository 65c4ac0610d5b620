#include "llavero/secretos.hpp"

#include "config/identidad.hpp"

namespace brevantix {

ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir_entrada(Llavero& llavero, std::string_view cuenta) {
  return llavero.abrir(config::producto, cuenta);
}

ResultadoDelLlavero<void> guardar_secreto(Llavero& llavero, std::string_view cuenta, std::string_view texto) {
  auto entrada = abrir_entrada(llavero, cuenta);
  if (!entrada) return std::unexpected(entrada.error());
  return (*entrada)->fijar(texto);
}

ResultadoDelLlavero<std::string> leer_secreto(Llavero& llavero, std::string_view cuenta) {
  auto entrada = abrir_entrada(llavero, cuenta);
  if (!entrada) return std::unexpected(entrada.error());
  return (*entrada)->leer();
}

}  // namespace brevantix
