#pragma once
// The demo panel's update: a signed build of the program offered on the update endpoint until it has been
// downloaded once, so that the restarted program finds nothing newer.

#include <filesystem>
#include <string>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::demo {

struct OfertaDeActualizacion {
  std::string version;  // announced; newer than the running program
  std::string notas;
  std::string archivo;  // the new executable
  std::string firma;    // Base64 of its .minisig file
};

// CARPETA/brevantix and CARPETA/brevantix.minisig (made by scripts/run with the demo key).
Resultado<OfertaDeActualizacion> leer_oferta(const std::filesystem::path& carpeta, std::string version);

// The release JSON for one build ("linux-x86_64"), pointing at `url` for the file.
std::string json_de_la_oferta(const OfertaDeActualizacion& oferta, const std::string& plataforma, const std::string& url);

// Where the server serves the file.
inline constexpr const char* ruta_del_archivo_de_actualizacion = "/api/demo/actualizacion/brevantix";

}  // namespace brevantix::demo
