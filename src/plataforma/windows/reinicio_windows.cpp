#include "plataforma/windows/reinicio_windows.hpp"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <iostream>
#include <vector>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

Resultado<std::filesystem::path> ruta_del_ejecutable() {
  std::vector<wchar_t> ruta(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
    if (n == 0) return fallo(error_del_sistema("GetModuleFileNameW"));
    if (n < ruta.size()) return std::filesystem::path(std::wstring(ruta.data(), n));
    ruta.resize(ruta.size() * 2);
  }
}

std::wstring linea_de_ordenes_propia() { return GetCommandLineW(); }

std::vector<std::wstring> argumentos_propios() {
  std::vector<std::wstring> argumentos;
  int n = 0;
  if (LPWSTR* lista = CommandLineToArgvW(GetCommandLineW(), &n)) {
    for (int i = 1; i < n; ++i) argumentos.emplace_back(lista[i]);
    LocalFree(lista);
  }
  return argumentos;
}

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
    const DWORD codigo = GetLastError();
    return "could not restart " + texto_de_ruta(*ejecutable_) + ": " + texto_de_error(codigo);
  }
  CloseHandle(proceso.hThread);
  CloseHandle(proceso.hProcess);
  std::cerr.flush();
  std::exit(0);
}

}  // namespace brevantix::windows
