#pragma once
// Installing an update on Windows: the verified bytes are our own setup program (empaquetado/windows), which
// is written to the user's temporary folder and started in passive mode; once it runs, the program ends at
// once with status 0, since the setup replaces the files this process holds open and starts the new version
// itself. When the system refuses to start it, install fails with the system's text and nothing else happens;
// so it does, before anything starts, for a Windows Installer package (not ours) and for arguments longer than
// the setup can read back (1023 UTF-16 units of command line in all).

#include <functional>
#include <string>
#include <vector>

#include "plataforma/servicios/instalador.hpp"

namespace brevantix::windows {

// The setup program's command line for an update of this copy: "/P" (progress, no questions), "/UPDATE"
// (wait for this program's files), "/R=" and the command-line tail to start the new version with, each
// argument quoted as CommandLineToArgvW reads it and then "%", white space, quotes and "/" written %XX: the
// setup's own parser takes every word that starts with "/S" or " /D=" as its own, so the tail must be one word.
std::wstring orden_del_instalador(const std::vector<std::wstring>& argumentos);

class InstaladorWindows : public Instalador {
 public:
  // `argumentos`: this run's command line without the program, passed on to the new version.
  // `antes_de_salir`: called once the setup runs, just before the process ends, to let go of what later
  // copies look for (the single-instance lock), so that the new version starts as the first copy.
  explicit InstaladorWindows(std::vector<std::wstring> argumentos, std::function<void()> antes_de_salir = {});
  // Returns only on failure.
  Hecho instalar(std::string_view actualizacion) override;

 private:
  std::vector<std::wstring> argumentos_;
  std::function<void()> antes_de_salir_;
};

}  // namespace brevantix::windows
