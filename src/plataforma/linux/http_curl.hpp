#pragma once
// The HTTP(S) client on libcurl: one easy handle per request, no user agent, the given headers only.

#include <optional>
#include <string>
#include <vector>

#include "plataforma/http.hpp"
#include "plataforma/linux/certificado_local.hpp"

namespace brevantix::linux_gtk {

class HttpCurl : public Http {
 public:
  // `certificado_local`: a PEM certificate trusted as the only CA for requests to `hosts_con_certificado`
  // (loopback development origins); empty for none.
  explicit HttpCurl(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {});
  Resultado<std::unique_ptr<ClienteHttp>> preparar(std::chrono::milliseconds limite) override;

  // The certificate to trust for this address, if it goes to one of those hosts.
  std::optional<std::string> certificado_para(const std::string& direccion) const;

 private:
  CertificadoLocal certificado_;
};

}  // namespace brevantix::linux_gtk
