#pragma once
// The HTTPS client on libcurl: one easy handle per request, https only (redirects included), no user agent,
// the given headers only. Each request makes its own connection and TLS handshake; the trusted CA
// certificates are read once and shared, since reading the system bundle costs more than the whole handshake.

#include <mutex>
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
  // `almacen_de_ca`: the PEM bundle trusted for every other host; empty for libcurl's default bundle.
  explicit HttpCurl(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {},
                    std::string almacen_de_ca = {});
  ~HttpCurl() override;
  HttpCurl(const HttpCurl&) = delete;
  HttpCurl& operator=(const HttpCurl&) = delete;

  Resultado<std::unique_ptr<ClienteHttp>> preparar(std::chrono::milliseconds limite) override;

  // The certificate to trust for this address, if it goes to one of those hosts.
  std::optional<std::string> certificado_para(const std::string& direccion) const;
  // The shared CA store (an OpenSSL X509_STORE), read at the first call; nullptr when it cannot be read,
  // and then each request reads the bundle itself as libcurl does by default.
  void* almacen_de_ca() const;

 private:
  CertificadoLocal certificado_;
  std::string ruta_de_ca_;
  mutable std::once_flag leido_;
  mutable void* almacen_ = nullptr;
};

}  // namespace brevantix::linux_gtk
