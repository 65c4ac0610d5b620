#pragma once
// Child processes on Linux: posix_spawn with standard input and error on /dev/null and standard output on
// a pipe. Each child leads its own process group, so killing it also ends whatever it started.

#include "plataforma/servicios/procesos.hpp"

namespace brevantix::linux_gtk {

class ProcesosLinux final : public Procesos {
 public:
  // Only an absolute path: a bare name or a relative path is refused, never looked up on PATH.
  Resultado<std::unique_ptr<ProcesoHijo>> lanzar(const std::filesystem::path& programa,
                                                 std::span<const std::string> argumentos) override;
  // brevantix-equipo, with no arguments.
  Resultado<OrdenDelEquipo> orden_del_equipo() override;
  // Found from the running executable's path (/proc/self/exe): see ruta_del_ayudante.
  static Resultado<std::filesystem::path> programa_propio(std::string_view nombre);
};

}  // namespace brevantix::linux_gtk
