#include "plataforma/windows/ejecutable_propio_windows.hpp"

#include <windows.h>

#include <shellapi.h>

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

}  // namespace brevantix::windows
