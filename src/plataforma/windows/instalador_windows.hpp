#pragma once
// The install step on Windows: a stub until the Windows layer is written; the Linux build does not compile it.
//
// How the Windows build will start a verified installer, in passive mode:
// - The verified bytes go to a new file in the user's temporary folder, named ".exe" for a setup program or
//   ".msi" for a Windows Installer package (the package's compound-file header tells them apart).
// - A setup program is started with ShellExecuteW and the arguments "/P" (passive: a progress display and no
//   questions), "/UPDATE" (this is an update of an installed copy, not a first install) and "/R" (start the
//   program again when done), followed by "/ARGS" and the command-line arguments this run of the program had,
//   each quoted as CommandLineToArgvW reads them.
// - A package is started as `msiexec.exe /i "<file>" /passive` with the properties that mark an update and
//   ask for the program to be started again with those same arguments.
// - Once the installer process has been created, the program ends at once with exit status 0 (releasing the
//   single-instance lock on the way), since the installer must replace files the program holds open.
//   Starting the new version is the installer's task.
// - When the system refuses to start it, install fails with the system's message (FormatMessageW) and the
//   program keeps running with its version.

#include <filesystem>
#include <string>
#include <vector>

#include "plataforma/instalador.hpp"

namespace brevantix::windows {

class InstaladorWindows : public Instalador {
 public:
  // `argumentos`: the command line this run had, passed on to the program the installer starts.
  explicit InstaladorWindows(std::vector<std::wstring> argumentos);
  Hecho instalar(std::string_view actualizacion) override;

 private:
  std::vector<std::wstring> argumentos_;
};

}  // namespace brevantix::windows
