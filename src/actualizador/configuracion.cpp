#include "actualizador/configuracion.hpp"

#include "actualizador/direccion.hpp"
#include "config/compilacion.hpp"
#include "config/identidad.hpp"
#include "config/origenes.hpp"

namespace brevantix::actualizador {

AjustesDelActualizador ajustes_compilados() {
#if defined(_WIN32)
  constexpr const char* objetivo = "windows";
#elif defined(__linux__)
  constexpr const char* objetivo = "linux";
#else
#error "no update target for this system"
#endif
#if defined(__x86_64__) || defined(_M_X64)
  constexpr const char* arquitectura = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  constexpr const char* arquitectura = "aarch64";
#else
#error "no update architecture for this processor"
#endif
  return {config::origen_panel().texto() + std::string(ruta_de_la_plantilla), config::compilacion::clave_actualizacion,
          objetivo, arquitectura, std::string(config::version)};
}

}  // namespace brevantix::actualizador
