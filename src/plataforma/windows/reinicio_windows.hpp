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

// The path of the running executable.
Resultado<std::filesystem::path> ruta_del_ejecutable();
// This run's command line, as the system gave it.
std::wstring linea_de_ordenes_propia();
// This run's arguments without the program, split as the C runtime splits them.
std::vector<std::wstring> argumentos_propios();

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
