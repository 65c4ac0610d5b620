#pragma once
// The process restart on Windows. The request only marks it; once the run loop has ended and the program
// has cleaned up (single-instance lock released), `reiniciar` starts the executable the program started
// from (the installed update, if any) with the program's own command line, unchanged, and ends this process.

#include <filesystem>
#include <string>
#include <vector>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/reinicio.hpp"

namespace brevantix::windows {

class ReinicioWindows : public Reinicio {
 public:
  // `linea_de_ordenes`: the command line as GetCommandLineW gave it at start.
  ReinicioWindows(Resultado<std::filesystem::path> ejecutable, std::wstring linea_de_ordenes);
  std::string reiniciar() const override;

 private:
  Resultado<std::filesystem::path> ejecutable_;
  std::wstring linea_de_ordenes_;
};

}  // namespace brevantix::windows
