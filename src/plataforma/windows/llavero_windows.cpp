#include "plataforma/windows/llavero_windows.hpp"

#include <windows.h>
#include <wincred.h>

#include <cstring>
#include <string>

#include "plataforma/comun/borrado_seguro.hpp"
#include "plataforma/windows/registro_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

// Wipes a wide copy of the secret when the scope ends.
class BorradoDeAncho {
 public:
  explicit BorradoDeAncho(std::wstring& texto) : texto_(texto) {}
  BorradoDeAncho(const BorradoDeAncho&) = delete;
  BorradoDeAncho& operator=(const BorradoDeAncho&) = delete;
  ~BorradoDeAncho() {
    texto_.resize(texto_.capacity());
    borrar_secreto(texto_.data(), texto_.size() * sizeof(wchar_t));
    texto_.clear();
  }

 private:
  std::wstring& texto_;
};

// Frees what CredReadW gave, its blob wiped first.
class CredencialLeida {
 public:
  CredencialLeida() = default;
  CredencialLeida(const CredencialLeida&) = delete;
  CredencialLeida& operator=(const CredencialLeida&) = delete;
  ~CredencialLeida() {
    if (!c_) return;
    if (c_->CredentialBlob && c_->CredentialBlobSize) borrar_secreto(c_->CredentialBlob, c_->CredentialBlobSize);
    CredFree(c_);
  }
  PCREDENTIALW* direccion() { return &c_; }
  const CREDENTIALW* operator->() const { return c_; }

 private:
  PCREDENTIALW c_ = nullptr;
};

class EntradaWindows final : public EntradaDelLlavero {
 public:
  EntradaWindows(std::wstring objetivo, std::wstring usuario)
      : objetivo_(std::move(objetivo)), usuario_(std::move(usuario)) {}

  ResultadoDelLlavero<std::string> leer() override {
    CredencialLeida leida;
    if (!CredReadW(objetivo_.c_str(), CRED_TYPE_GENERIC, 0, leida.direccion())) {
      return std::unexpected(fallo_de_credenciales(GetLastError()));
    }
    const DWORD bytes = leida->CredentialBlobSize;
    if (bytes % sizeof(wchar_t) != 0 || (bytes && !leida->CredentialBlob)) {
      return std::unexpected(fallo_datos_inservibles());
    }
    std::wstring ancho(bytes / sizeof(wchar_t), L'\0');
    BorradoDeAncho borrado(ancho);
    if (bytes) std::memcpy(ancho.data(), leida->CredentialBlob, bytes);
    if (!es_utf16_valido(ancho)) return std::unexpected(fallo_datos_inservibles());
    return a_utf8(ancho);
  }

  ResultadoDelLlavero<void> borrar() override {
    if (!CredDeleteW(objetivo_.c_str(), CRED_TYPE_GENERIC, 0)) {
      return std::unexpected(fallo_de_credenciales(GetLastError()));
    }
    return {};
  }

 private:
  ResultadoDelLlavero<void> escribir(std::string_view secreto) override {
    std::wstring ancho = a_utf16(secreto);
    BorradoDeAncho borrado(ancho);
    std::wstring alias;
    std::wstring comentario = L"Brevantix";
    CREDENTIALW c{};
    c.Type = CRED_TYPE_GENERIC;
    c.TargetName = objetivo_.data();
    c.UserName = usuario_.data();
    c.TargetAlias = alias.data();
    c.Comment = comentario.data();
    c.Persist = CRED_PERSIST_ENTERPRISE;
    c.CredentialBlobSize = static_cast<DWORD>(ancho.size() * sizeof(wchar_t));
    c.CredentialBlob = ancho.empty() ? nullptr : reinterpret_cast<LPBYTE>(ancho.data());
    if (!CredWriteW(&c, 0)) return std::unexpected(fallo_de_credenciales(GetLastError()));
    return {};
  }

  std::wstring objetivo_;
  std::wstring usuario_;
};

}  // namespace

FalloDelLlavero fallo_de_credenciales(unsigned long codigo) {
  switch (codigo) {
    case ERROR_NOT_FOUND:
      return fallo_sin_entrada();
    case ERROR_NO_SUCH_LOGON_SESSION:
      return fallo_sin_acceso("Windows ERROR_NO_SUCH_LOGON_SESSION");
    case ERROR_BAD_USERNAME:
      return fallo_del_almacen("Windows ERROR_BAD_USERNAME");
    case ERROR_INVALID_FLAGS:
      return fallo_del_almacen("Windows ERROR_INVALID_FLAGS");
    case ERROR_INVALID_PARAMETER:
      return fallo_del_almacen("Windows ERROR_INVALID_PARAMETER");
    default:
      return fallo_del_almacen("Windows error code " + std::to_string(codigo));
  }
}

ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> LlaveroWindows::abrir(std::string_view servicio,
                                                                             std::string_view cuenta) {
  // The names go to the system as NUL-terminated text.
  if (servicio.find('\0') != std::string_view::npos || cuenta.find('\0') != std::string_view::npos) {
    return std::unexpected(fallo_del_almacen("Windows ERROR_INVALID_PARAMETER"));
  }
  return std::make_unique<EntradaWindows>(a_utf16(std::string(cuenta) + "." + std::string(servicio)), a_utf16(cuenta));
}

}  // namespace brevantix::windows
