#pragma once
// The demo server's certificate and key, made on first use by the demo/certificado script.

#include <filesystem>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::demo {

struct Certificado {
  std::filesystem::path pem;    // the leaf the program's demo build trusts
  std::filesystem::path clave;  // its private key
};

// The pair this build was configured with (BREVANTIX_CERTIFICADO_LOCAL and the key beside it, or a pair
// under the build directory).
Certificado certificado_de_la_compilacion();

// Makes the pair when it is missing. The script names its files demo.pem and demo.key.
Hecho asegurar_certificado(const Certificado& c);

}  // namespace brevantix::demo
