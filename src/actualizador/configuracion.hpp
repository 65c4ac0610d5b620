#pragma once
// The updater's settings: all compiled in.

#include <string>

namespace brevantix::actualizador {

struct AjustesDelActualizador {
  std::string plantilla;     // endpoint address with {{target}}, {{arch}}, {{current_version}}
  std::string clave;         // Base64 text of the minisign public key file; empty: none configured
  std::string objetivo;      // {{target}}: "linux", "windows"
  std::string arquitectura;  // {{arch}}: "x86_64"
  std::string version_actual;

  // The "platforms" member of this build: target and architecture joined by a hyphen.
  std::string plataforma() const { return objetivo + "-" + arquitectura; }
};

// The panel origin + the endpoint path, the build's key, this build's target and architecture, the version.
AjustesDelActualizador ajustes_compilados();

}  // namespace brevantix::actualizador
