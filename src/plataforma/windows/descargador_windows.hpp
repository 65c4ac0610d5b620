#pragma once
// The updater's download on WinHTTP: https for the address and every redirect, the body handed to the
// front as it arrives, each blocking call ended after the front's time without progress. A cancellation
// is seen between calls: a call already waiting ends at its limit.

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

 private:
  Hecho transferir(const PeticionDeDescarga& peticion, RecepcionDeDescarga& recepcion) override;

  CertificadoLocal certificado_;
  void* sesion_ = nullptr;  // HINTERNET
  std::string error_de_sesion_;
};

}  // namespace brevantix::windows
