#pragma once
// The updater's HTTPS-only GET on WinHTTP: https for the address and every redirect, the body handed to
// the caller as it arrives and held within the request's size limit, each blocking call ended after a
// minute without progress. A cancellation is seen between calls: a call already waiting ends at its limit.

#include <atomic>
#include <string>
#include <vector>

#include "plataforma/servicios/descargador.hpp"
#include "plataforma/windows/certificado_local_windows.hpp"

namespace brevantix::windows {

class DescargadorWindows : public Descargador {
 public:
  // `certificado_local` as for HttpWindows: the only certificate accepted from `hosts_con_certificado`.
  explicit DescargadorWindows(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {});
  ~DescargadorWindows() override;
  DescargadorWindows(const DescargadorWindows&) = delete;
  DescargadorWindows& operator=(const DescargadorWindows&) = delete;

  Resultado<Descarga> obtener(const PeticionDeDescarga& peticion, const AvisosDeDescarga& avisos) override;
  void cancelar() override;

 private:
  CertificadoLocal certificado_;
  void* sesion_ = nullptr;  // HINTERNET
  std::string error_de_sesion_;
  std::atomic<bool> cancelado_ = false;
};

}  // namespace brevantix::windows
