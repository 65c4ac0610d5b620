#include "config/politica_de_contenido.hpp"

#include <array>
#include <string_view>

#include "config/origenes.hpp"

namespace brevantix::config {

const std::string& politica_de_contenido() {
  static const std::string texto = [] {
    const Origen& panel = origen_panel();
    const std::string origen = panel.texto();
    const std::string host = panel.host_y_puerto();
    const std::array<std::string, 8> directivas = {
        "default-src 'self' " + origen,
        "connect-src 'self' ipc: http://ipc.localhost " + origen + " wss://" + host,
        "img-src 'self' data: blob: https:",
        "media-src 'self' data: blob: " + origen,
        "style-src 'self' 'unsafe-inline'",
        "script-src 'self' 'unsafe-inline'",
        "object-src 'none'",
        "frame-ancestors 'none'",
    };
    std::string t;
    for (const auto& d : directivas) {
      if (!t.empty()) t += "; ";
      t += d;
    }
    return t;
  }();
  return texto;
}

}  // namespace brevantix::config
