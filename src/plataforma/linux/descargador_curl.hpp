#pragma once
// The updater's download on libcurl: https for the address and every redirect, the body streamed to the
// front as it arrives, a stalled transfer ended after the front's time without data, a cancellation seen
// within about a second.

#include <string>
#include <vector>

#include "plataforma/linux/certificado_local.hpp"
#include "plataforma/servicios/descargador.hpp"

namespace brevantix::linux_gtk {

class DescargadorCurl : public Descargador {
 public:
  // `certificado_local` as for HttpCurl: trusted as the only CA for requests to `hosts_con_certificado`.
  explicit DescargadorCurl(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {});

 private:
  Hecho transferir(const PeticionDeDescarga& peticion, RecepcionDeDescarga& recepcion) override;

  CertificadoLocal certificado_;
};

}  // namespace brevantix::linux_gtk
