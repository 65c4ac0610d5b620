#include "plataforma/windows/carpetas_windows.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace brevantix::windows {
namespace {

// Flags 0 and no token: the current user's folder as it is, never created. A failed call means none.
std::optional<std::filesystem::path> carpeta_conocida(REFKNOWNFOLDERID id) {
  wchar_t* ruta = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &ruta);
  std::optional<std::filesystem::path> salida;
  if (SUCCEEDED(hr) && ruta && *ruta) salida = std::filesystem::path(ruta);
  // Freed on failure too: the call may hand back a buffer either way.
  CoTaskMemFree(ruta);
  return salida;
}

}  // namespace

std::optional<std::filesystem::path> CarpetasWindows::datos() { return carpeta_conocida(FOLDERID_RoamingAppData); }
std::optional<std::filesystem::path> CarpetasWindows::datos_locales() { return carpeta_conocida(FOLDERID_LocalAppData); }
std::optional<std::filesystem::path> CarpetasWindows::descargas() { return carpeta_conocida(FOLDERID_Downloads); }
std::optional<std::filesystem::path> CarpetasWindows::perfil() { return carpeta_conocida(FOLDERID_Profile); }

}  // namespace brevantix::windows
