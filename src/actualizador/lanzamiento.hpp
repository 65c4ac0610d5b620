#pragma once
// Reading the update server's answer to a check: 204 means nothing new; 200 carries a release JSON whose
// "version", if newer, comes with "url" and "signature" at the top level or under "platforms".<target-arch>.

#include <optional>
#include <string>
#include <string_view>

#include "actualizador/version_semantica.hpp"
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix::actualizador {

inline constexpr std::string_view texto_sin_lanzamiento_valido = "Could not fetch a valid release JSON from the remote";

struct Lanzamiento {
  std::string version;               // as the server wrote it
  std::optional<std::string> notas;  // "notes"
  std::optional<std::string> fecha;  // "pub_date"
  std::string direccion;             // "url", https
  std::string firma;                 // "signature": Base64 of the .minisig file
  JsonOrdenado json;                 // the whole reply
};

// Nothing when there is no newer release for this build; a failure text for any reply that cannot be used.
// `plataforma` is the "platforms" member name of this build, e.g. "linux-x86_64".
Resultado<std::optional<Lanzamiento>> leer_lanzamiento(long estado, std::string_view cuerpo,
                                                       const VersionSemantica& actual, std::string_view plataforma);

}  // namespace brevantix::actualizador
