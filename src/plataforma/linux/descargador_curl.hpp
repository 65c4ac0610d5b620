#pragma once
// The updater's HTTPS-only GET on libcurl: https for the address and every redirect, the body streamed to
// the caller and held within the request's size limit, a stalled transfer ended after a minute without
// data, every transfer ended when the program closes.

#include <atomic>
#include <string>
#include <vector>

#include "plataforma/linux/certificado_local.hpp"
#include "plataforma/servicios/descargador.hpp"

namespace brevantix::linux_gtk {

class DescargadorCurl : public Descargador {
 public:
  // `certificado_local` as for HttpCurl: trusted as the only CA for requests to `hosts_con_certificado`.
  explicit DescargadorCurl(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {});
  Resultado<Descarga> obtener(const PeticionDeDescarga& peticion, const AvisosDeDescarga& avisos) override;
  void cancelar() override;

 private:
  CertificadoLocal certificado_;
  std::atomic<bool> cancelado_ = false;
};

}  // namespace brevantix::linux_gtk
