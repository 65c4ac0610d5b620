#pragma once
// Where the running copy's pipe is: its name, random so that nobody can create it first, written into a
// small named section of the session's namespace that only our user can open.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::windows {

inline constexpr std::wstring_view prefijo_de_tubo = L"\\\\.\\pipe\\";

class AnuncioDeTubo {
 public:
  // Publishes `tubo` under `nombre` with `seguridad`, held until the object is destroyed; nothing when another
  // account holds the name first.
  static Resultado<std::optional<AnuncioDeTubo>> publicar(const std::wstring& nombre, SECURITY_ATTRIBUTES* seguridad,
                                           const std::wstring& tubo);
  // The pipe name published under `nombre`, or nothing when none is (yet) or what is there is not a pipe's name.
  static std::optional<std::wstring> leer(const std::wstring& nombre);

 private:
  struct CerrarHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
  };
  std::unique_ptr<void, CerrarHandle> seccion_;
};

}  // namespace brevantix::windows
