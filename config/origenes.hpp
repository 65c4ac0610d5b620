#pragma once
// The two trusted panel origins, fixed at build time in canonical form (config/origen_https.hpp).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevantix::config {

struct Origen {
  std::string esquema;  // always "https" for the trusted origins
  std::string host;     // lower case; IPv6 literals keep their brackets
  std::uint16_t puerto;
  bool certificado_local;  // the development certificate is trusted for this host

  std::string host_y_puerto() const;  // "host" or "host:port" (the port when not 443)
  std::string texto() const;          // "https://host" or "https://host:port"
};

const Origen& origen_panel();
const Origen& origen_alterno();
// The hosts of the trusted origins the development certificate is trusted for; none in a release build.
std::vector<std::string> hosts_con_certificado_local();

// Scheme, host and port of the program's own pages ("brevantix://localhost").
inline constexpr std::string_view esquema_propio = "brevantix";
inline constexpr std::string_view origen_propio = "brevantix://localhost";

}  // namespace brevantix::config

namespace brevantix::config {
// Where a streamer reports a key the shortcut service does not know: the panel origin + "/soporte".
const std::string& direccion_de_soporte();
}  // namespace brevantix::config
