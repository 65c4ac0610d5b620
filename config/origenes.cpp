#include "config/origenes.hpp"

#include "config/compilacion.hpp"

namespace brevantix::config {

std::string Origen::host_y_puerto() const { return puerto == 443 ? host : host + ":" + std::to_string(puerto); }

std::string Origen::texto() const { return esquema + "://" + host_y_puerto(); }

const Origen& origen_panel() {
  static const Origen o{"https", compilacion::host_panel,
                        static_cast<std::uint16_t>(compilacion::puerto_panel),
                        compilacion::certificado_para_panel};
  return o;
}

const Origen& origen_alterno() {
  static const Origen o{"https", compilacion::host_alterno,
                        static_cast<std::uint16_t>(compilacion::puerto_alterno),
                        compilacion::certificado_para_alterno};
  return o;
}

std::vector<std::string> hosts_con_certificado_local() {
  std::vector<std::string> hosts;
  for (const Origen* o : {&origen_panel(), &origen_alterno()}) {
    if (o->certificado_local) hosts.push_back(o->host);
  }
  return hosts;
}

}  // namespace brevantix::config

namespace brevantix::config {
const std::string& direccion_de_soporte() {
  static const std::string d = origen_panel().texto() + "/soporte";
  return d;
}
}  // namespace brevantix::config
