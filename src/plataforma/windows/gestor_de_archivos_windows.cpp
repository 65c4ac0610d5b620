#include "plataforma/windows/gestor_de_archivos_windows.hpp"

#include <windows.h>

#include "plataforma/comun/hilo_del_sistema.hpp"

namespace brevantix::windows {

std::wstring linea_del_explorador(const std::filesystem::path& archivo) {
  return L"explorer /select,\"" + archivo.native() + L"\"";
}

void GestorDeArchivosWindows::mostrar(const std::filesystem::path& archivo) {
  // Explorer from the system's Windows folder, never from the current or the program's folder, nor from the
  // per-user folder GetWindowsDirectoryW may give on a Remote Desktop host.
  std::wstring carpeta(MAX_PATH, L'\0');
  const UINT largo = GetSystemWindowsDirectoryW(carpeta.data(), MAX_PATH);
  if (largo == 0 || largo >= MAX_PATH) return;
  carpeta.resize(largo);
  const std::wstring programa = carpeta + L"\\explorer.exe";
  std::wstring linea = linea_del_explorador(archivo);

  STARTUPINFOW inicio{};
  inicio.cb = sizeof inicio;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(programa.c_str(), linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &inicio, &info)) {
    return;
  }
  CloseHandle(info.hThread);
  // The process handle is released once Explorer ends, by a thread nobody waits for.
  if (!lanzar_hilo_suelto([proceso = info.hProcess] {
        WaitForSingleObject(proceso, INFINITE);
        CloseHandle(proceso);
      })) {
    CloseHandle(info.hProcess);
  }
}

}  // namespace brevantix::windows
