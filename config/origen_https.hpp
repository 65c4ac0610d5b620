#pragma once
// An https origin read from text through our URL parser, as a browser reads it: a trusted origin from the
// build settings (at configure time, cmake/origen_canonico) and a page's reported origin are compared in
// the same canonical form, "https://127.1" and "https://127.0.0.1:443/" both being "https://127.0.0.1".

#include <cstdint>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::config {

struct OrigenHttps {
  std::string texto;  // "https://host" or "https://host:port", canonical
  std::string host;   // lower case, IDNA to ASCII, IPv4 in dotted decimal, IPv6 in brackets
  std::uint16_t puerto;
};

// Fails when `texto` is not a URL, not https, or holds more than an origin (a user, a path other than "/",
// a query or a fragment), or its port is 0.
Resultado<OrigenHttps> leer_origen_https(std::string_view texto);

// localhost, 127.0.0.0/8 or [::1], as a canonical host.
bool es_host_de_bucle_local(std::string_view host);

}  // namespace brevantix::config
