#pragma once
// The development certificate: trusted as the only CA for requests to loopback panel hosts, never for others.

#include <optional>
#include <string>
#include <vector>

namespace brevantix::linux_gtk {

class CertificadoLocal {
 public:
  // `ruta`: a PEM file; empty for none.
  CertificadoLocal(std::string ruta, std::vector<std::string> hosts);
  // The certificate to trust for this address, if it goes to one of those hosts.
  std::optional<std::string> para(const std::string& direccion) const;

 private:
  std::string ruta_;
  std::vector<std::string> hosts_;
};

}  // namespace brevantix::linux_gtk
