#include "plataforma/windows/certificado_local_windows.hpp"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

Resultado<std::string> leer_der(const std::string& ruta) {
  std::ifstream archivo(std::filesystem::path(a_utf16(ruta)), std::ios::binary);
  std::ostringstream pem;
  if (!archivo || !(pem << archivo.rdbuf())) return fallo("could not read the development certificate " + ruta);
  const std::string texto = pem.str();
  DWORD largo = 0;
  if (!CryptStringToBinaryA(texto.data(), static_cast<DWORD>(texto.size()), CRYPT_STRING_BASE64HEADER, nullptr, &largo,
                            nullptr, nullptr)) {
    return fallo("the development certificate " + ruta + " is not a PEM certificate");
  }
  std::string der(largo, '\0');
  CryptStringToBinaryA(texto.data(), static_cast<DWORD>(texto.size()), CRYPT_STRING_BASE64HEADER,
                       reinterpret_cast<BYTE*>(der.data()), &largo, nullptr, nullptr);
  der.resize(largo);
  return der;
}

}  // namespace

CertificadoLocal::CertificadoLocal(std::string ruta, std::vector<std::string> hosts)
    : der_(ruta.empty() ? Resultado<std::string>(std::string()) : leer_der(ruta)), hosts_(std::move(hosts)) {
  if (ruta.empty()) hosts_.clear();
}

std::optional<Resultado<std::string>> CertificadoLocal::para(std::string_view host) const {
  if (std::ranges::find(hosts_, host) == hosts_.end()) return std::nullopt;
  return der_;
}

}  // namespace brevantix::windows
