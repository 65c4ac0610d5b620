#pragma once
// The loopback HTTPS server con_servidor_https starts beside the test program, as it describes it in
// BREVANTIX_HTTPS_PRUEBA.

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace brevantix::windows {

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
      return s;
    }();
    return s;
  }
  static std::string en(std::string_view host, std::string_view ruta) {
    return "https://" + std::string(host) + ":" + std::to_string(datos().puerto_https) + std::string(ruta);
  }
  static std::string en(std::string_view ruta) { return en("127.0.0.1", ruta); }
};

}  // namespace brevantix::windows
