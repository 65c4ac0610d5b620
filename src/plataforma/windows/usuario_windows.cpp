#include "plataforma/windows/usuario_windows.hpp"

#include <sddl.h>

#include <vector>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

struct CerrarHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, CerrarHandle>;

Resultado<std::wstring> sid_del_proceso(HANDLE proceso) {
  HANDLE crudo = nullptr;
  if (!OpenProcessToken(proceso, TOKEN_QUERY, &crudo)) return fallo(error_del_sistema("could not open a process token"));
  Handle token(crudo);
  DWORD tamano = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &tamano);
  std::vector<unsigned char> datos(tamano);
  if (tamano == 0 || !GetTokenInformation(token.get(), TokenUser, datos.data(), tamano, &tamano)) {
    return fallo(error_del_sistema("could not read a process token's user"));
  }
  wchar_t* texto = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(datos.data())->User.Sid, &texto)) {
    return fallo(error_del_sistema("could not write a user's SID"));
  }
  std::wstring sid(texto);
  LocalFree(texto);
  return sid;
}

}  // namespace

Resultado<std::wstring> sid_propio() { return sid_del_proceso(GetCurrentProcess()); }

bool proceso_de(DWORD pid, std::wstring_view sid) {
  Handle proceso(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!proceso) return false;
  const auto suyo = sid_del_proceso(proceso.get());
  return suyo && *suyo == sid;
}

Resultado<SoloElUsuario> SoloElUsuario::de(std::wstring_view sid) {
  // Generic all for the user; no other entry, nothing inherited from the namespace's defaults.
  const std::wstring sddl = L"O:" + std::wstring(sid) + L"D:P(A;;GA;;;" + std::wstring(sid) + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return fallo(error_del_sistema("could not build a security descriptor for this user"));
  }
  SoloElUsuario solo;
  solo.descriptor_.reset(descriptor);
  solo.atributos_ = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  return solo;
}

}  // namespace brevantix::windows
