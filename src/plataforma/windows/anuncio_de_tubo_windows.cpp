#include "plataforma/windows/anuncio_de_tubo_windows.hpp"

#include <wchar.h>
#include <utility>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr DWORD caracteres = 256;  // the name and its terminating zero
constexpr DWORD tamano = caracteres * sizeof(wchar_t);

struct QuitarVista {
  void operator()(void* p) const { UnmapViewOfFile(p); }
};

}  // namespace

Resultado<std::optional<AnuncioDeTubo>> AnuncioDeTubo::publicar(const std::wstring& nombre,
                                                                 SECURITY_ATTRIBUTES* seguridad,
                                                                 const std::wstring& tubo) {
  if (tubo.size() >= caracteres) return fallo("the single-instance pipe's name is too long");
  AnuncioDeTubo anuncio;
  anuncio.seccion_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, seguridad, PAGE_READWRITE, 0, tamano, nombre.c_str()));
  if (!anuncio.seccion_) {
    if (GetLastError() == ERROR_ACCESS_DENIED) return std::nullopt;
    return fallo(error_del_sistema("could not publish the single-instance pipe"));
  }
  // An earlier copy's section may still be open in a later copy reading it: it is overwritten. One that
  // cannot be written as ours was made by someone else.
  const bool ya_existia = GetLastError() == ERROR_ALREADY_EXISTS;
  std::unique_ptr<void, QuitarVista> vista(MapViewOfFile(anuncio.seccion_.get(), FILE_MAP_WRITE, 0, 0, tamano));
  if (!vista && ya_existia) return std::nullopt;
  if (!vista) return fallo(error_del_sistema("could not publish the single-instance pipe"));
  auto* destino = static_cast<wchar_t*>(vista.get());
  wmemcpy(destino, tubo.c_str(), tubo.size() + 1);
  return std::optional<AnuncioDeTubo>(std::move(anuncio));
}

std::optional<std::wstring> AnuncioDeTubo::leer(const std::wstring& nombre) {
  std::unique_ptr<void, CerrarHandle> seccion(OpenFileMappingW(FILE_MAP_READ, FALSE, nombre.c_str()));
  if (!seccion) return std::nullopt;
  std::unique_ptr<void, QuitarVista> vista(MapViewOfFile(seccion.get(), FILE_MAP_READ, 0, 0, tamano));
  if (!vista) return std::nullopt;
  const auto* origen = static_cast<const wchar_t*>(vista.get());
  std::wstring tubo(origen, wcsnlen(origen, caracteres));
  // Only a pipe: whatever else a name there pointed at must never receive our message.
  if (tubo.size() == caracteres || !tubo.starts_with(prefijo_de_tubo) || tubo.size() == prefijo_de_tubo.size()) {
    return std::nullopt;
  }
  return tubo;
}

}  // namespace brevantix::windows
