#pragma once
// The loopback HTTPS server con_servidor_https starts beside the test program (the same server for the
// clients of every system), as it describes it in BREVANTIX_HTTPS_PRUEBA: "<https port> <plain port>
// <server PEM> <other PEM>", the paths as Wine sees them (drive Z: is the Unix root).

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace brevantix::prueba {

struct Servidor {
  int puerto_https = 0;  // 0 when the program was not started through con_servidor_https
  int puerto_http = 0;
  std::string certificado;  // the server's own, as a PEM file
  std::string ajeno;        // another self-signed certificate

  static const Servidor& datos() {
    static const Servidor s = [] {
      Servidor s;
      const char* v = std::getenv("BREVANTIX_HTTPS_PRUEBA");
      std::istringstream(v ? v : "") >> s.puerto_https >> s.puerto_http >> s.certificado >> s.ajeno;
#ifndef _WIN32
      for (auto* ruta : {&s.certificado, &s.ajeno}) {
        if (ruta->starts_with("Z:")) ruta->erase(0, 2);
      }
#endif
      return s;
    }();
    return s;
  }
  static std::string en(std::string_view host, std::string_view ruta) {
    return "https://" + std::string(host) + ":" + std::to_string(datos().puerto_https) + std::string(ruta);
  }
  static std::string en(std::string_view ruta) { return en("127.0.0.1", ruta); }
  // The plain-HTTP listener, which only counts connections.
  static std::string en_claro(std::string_view ruta) {
    return "http://127.0.0.1:" + std::to_string(datos().puerto_http) + std::string(ruta);
  }
};

}  // namespace brevantix::prueba

namespace brevantix::windows {
using prueba::Servidor;
}  // namespace brevantix::windows
