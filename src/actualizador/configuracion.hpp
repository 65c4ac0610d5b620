#pragma once
// The updater's settings: all compiled in.

#include <chrono>
#include <cstdint>
#include <string>

namespace brevantix::actualizador {

// Far above any real release (the program is a few tens of megabytes): the download is held in memory,
// and only a broken or hostile server comes near this.
inline constexpr std::uint64_t tamano_maximo_de_actualizacion = 512ull * 1024 * 1024;
// The whole download, however slow the link (a stalled one ends sooner: a minute without data).
inline constexpr std::chrono::milliseconds plazo_maximo_de_descarga = std::chrono::minutes(30);

struct AjustesDelActualizador {
  std::string plantilla;     // endpoint address with {{target}}, {{arch}}, {{current_version}}
  std::string clave;         // Base64 text of the minisign public key file; empty: none configured
  std::string objetivo;      // {{target}}: "linux", "windows"
  std::string arquitectura;  // {{arch}}: "x86_64"
  std::string version_actual;
  std::uint64_t tamano_maximo = tamano_maximo_de_actualizacion;
  std::chrono::milliseconds plazo_de_descarga = plazo_maximo_de_descarga;

  // The "platforms" member of this build: target and architecture joined by a hyphen.
  std::string plataforma() const { return objetivo + "-" + arquitectura; }
};

// The panel origin + the endpoint path, the build's key, this build's target and architecture, the version.
AjustesDelActualizador ajustes_compilados();

}  // namespace brevantix::actualizador
