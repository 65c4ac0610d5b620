#pragma once
// The development certificate: the only certificate accepted from loopback panel hosts, never from others.
// WinHTTP cannot be given a CA for one request, so the server's own certificate is compared with it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::windows {

class CertificadoLocal {
 public:
  // `ruta`: a PEM file, read here; empty for none.
  CertificadoLocal(std::string ruta, std::vector<std::string> hosts);
  // For a request to `host` (as a URL serialises it): the DER bytes the server must present, or why they
  // could not be read; nothing when the host is not one of those hosts.
  std::optional<Resultado<std::string>> para(std::string_view host) const;

 private:
  Resultado<std::string> der_;
  std::vector<std::string> hosts_;
};

}  // namespace brevantix::windows
