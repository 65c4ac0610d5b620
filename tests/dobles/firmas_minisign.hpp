#pragma once
// Keys and signatures made by the real minisign CLI, for the updater's tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "plataforma/comun/base64.hpp"

namespace brevantix::dobles {

inline std::string leer_todo(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void escribir_todo(const std::filesystem::path& ruta, std::string_view bytes) {
  std::ofstream(ruta, std::ios::binary) << bytes;
}

inline std::string base64(std::string_view bytes) { return a_base64(bytes); }

inline void ejecutar(const std::string& orden) {
  if (std::system((orden + " </dev/null >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + orden);
}

// A key pair without a password, in `carpeta`.
struct ClavesMinisign {
  std::filesystem::path publica, secreta;
  std::string publica_base64;  // the Base64 text of the whole public key file, as the build setting takes it

  static ClavesMinisign generar(const std::filesystem::path& carpeta, const std::string& nombre) {
    ClavesMinisign c{carpeta / (nombre + ".pub"), carpeta / (nombre + ".key"), {}};
    ejecutar("minisign -G -f -W -p '" + c.publica.string() + "' -s '" + c.secreta.string() + "'");
    c.publica_base64 = base64(leer_todo(c.publica));
    return c;
  }

  // The Base64 text of the .minisig file for `archivo`; prehashed ("ED") unless `legado` ("Ed").
  std::string firmar(const std::filesystem::path& archivo, bool legado = false,
                     const std::string& comentario = "brevantix test") const {
    const auto firma = archivo.string() + ".minisig";
    ejecutar("minisign -S " + std::string(legado ? "-l " : "") + "-s '" + secreta.string() + "' -m '" + archivo.string() +
             "' -x '" + firma + "' -t '" + comentario + "'");
    return base64(leer_todo(firma));
  }
};

}  // namespace brevantix::dobles
