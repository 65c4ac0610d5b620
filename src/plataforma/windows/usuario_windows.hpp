#pragma once
// Who this process runs as: its token's user, another process's user compared with it, and security
// attributes that admit that user alone, for the objects other users of the machine must not open.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::windows {

// This process's token user as a SID string ("S-1-5-21-...").
Resultado<std::wstring> sid_propio();

// Whether process `pid` runs as the user `sid`. A process whose token we may not read is not ours.
bool proceso_de(DWORD pid, std::wstring_view sid);

// Security attributes whose owner is `sid` and whose DACL, protected from inheritance, allows `sid` alone.
class SoloElUsuario {
 public:
  static Resultado<SoloElUsuario> de(std::wstring_view sid);
  SECURITY_ATTRIBUTES* atributos() { return &atributos_; }

 private:
  struct Liberar {
    void operator()(void* p) const { LocalFree(p); }
  };
  std::unique_ptr<void, Liberar> descriptor_;
  SECURITY_ATTRIBUTES atributos_{};
};

}  // namespace brevantix::windows
