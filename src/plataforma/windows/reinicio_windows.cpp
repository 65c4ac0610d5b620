#include "plataforma/windows/reinicio_windows.hpp"

#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <vector>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

ReinicioWindows::ReinicioWindows(Resultado<std::filesystem::path> ejecutable, std::wstring linea_de_ordenes)
    : ejecutable_(std::move(ejecutable)), linea_de_ordenes_(std::move(linea_de_ordenes)) {}

std::string ReinicioWindows::reiniciar() const {
  if (!ejecutable_) return "could not restart: " + ejecutable_.error();
  // CreateProcessW may write into the command line, so it gets its own copy.
  std::wstring linea = linea_de_ordenes_;
  STARTUPINFOW inicio{};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION proceso{};
  // Nothing inherited: the new copy opens its own lock, pipes and files.
  if (!CreateProcessW(ejecutable_->c_str(), linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio,
                      &proceso)) {
    // Read first, before another system call can overwrite it.
    const DWORD codigo = GetLastError();
    return "could not restart " + texto_de_ruta(*ejecutable_) + ": " + texto_de_error(codigo);
  }
  // Closing these handles does not end the new process; it only gives up this one's hold on it.
  CloseHandle(proceso.hThread);
  CloseHandle(proceso.hProcess);
  std::cerr.flush();
  std::exit(0);
}

}  // namespace brevantix::windows
