#pragma once
// The loopback HTTPS server con_servidor_https starts beside the test program (the same server for every
// system's client), as it describes it in BREVANTIX_HTTPS_PRUEBA: "<https port> <plain port> <server PEM>
// <other PEM>", the paths as Wine sees them (drive Z: is the Unix root).

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace brevantix::contrato {

struct SitioDePrueba {
  int puerto_https = 0;  // 0 when the program was not started through con_servidor_https
  int puerto_http = 0;
  std::string certificado;  // the server's own, as a PEM file

  static const SitioDePrueba& datos() {
    static const SitioDePrueba s = [] {
      SitioDePrueba s;
      const char* v = std::getenv("BREVANTIX_HTTPS_PRUEBA");
      std::istringstream(v ? v : "") >> s.puerto_https >> s.puerto_http >> s.certificado;
#ifndef _WIN32
      if (s.certificado.starts_with("Z:")) s.certificado.erase(0, 2);
#endif
      return s;
    }();
    EXPECT_NE(s.puerto_https, 0) << "run through con_servidor_https";
    return s;
  }
  static std::string en(std::string_view ruta) {
    return "https://127.0.0.1:" + std::to_string(datos().puerto_https) + std::string(ruta);
  }
  static std::string en_claro(std::string_view ruta) {
    return "http://127.0.0.1:" + std::to_string(datos().puerto_http) + std::string(ruta);
  }
};

}  // namespace brevantix::contrato
