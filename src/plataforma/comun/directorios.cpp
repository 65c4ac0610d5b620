/*
 * Builds paths by adding the program's identifier to the base folder that Carpetas gives, plus
 * "logs" for the logs; a missing base gives nullopt.
 */
#include "plataforma/comun/directorios.hpp"

#include "config/identidad.hpp"

namespace brevantix {

std::optional<std::filesystem::path> directorio_de_datos(Carpetas& carpetas) {
  auto base = carpetas.datos();
  if (!base) return std::nullopt;
  return *base / config::identificador;
}

std::optional<std::filesystem::path> directorio_de_registros(Carpetas& carpetas) {
  auto base = carpetas.datos_locales();
  if (!base) return std::nullopt;
  return *base / config::identificador / "logs";
}

}  // namespace brevantix
