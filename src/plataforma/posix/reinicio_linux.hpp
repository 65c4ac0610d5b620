#pragma once
// The process restart on Linux. The request only marks it; once the run loop has ended and the program has
// cleaned up (single-instance name released), `reiniciar` replaces the process image with the executable
// at the path the program started from (the installed update, if any), with the same arguments.

#include <filesystem>
#include <string>
#include <vector>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/reinicio.hpp"

namespace brevantix::linux_gtk {

class ReinicioLinux : public Reinicio {
 public:
  ReinicioLinux(Resultado<std::filesystem::path> ejecutable, std::vector<std::string> argumentos);
  std::string reiniciar() const override;

 private:
  Resultado<std::filesystem::path> ejecutable_;
  std::vector<std::string> argumentos_;  // argv, the program name first
};

// A restarted program inherits the children of the image it replaced (the old web and network processes,
// which end once their connections close); reaps them when they end, on the default main context.
void recoger_hijos_heredados();

}  // namespace brevantix::linux_gtk
