#pragma once
// The output window's remembered place, kept in "salida.json" in the application data directory.

#include <optional>
#include <string>
#include <string_view>

#include "plataforma/servicios/carpetas.hpp"
#include "salida/sitio.hpp"

namespace brevantix {

struct Recordado {
  std::optional<Sitio> sitio;      // the last position chosen
  std::optional<bool> al_fondo;    // the last choice of keeping the window at the back
  bool operator==(const Recordado&) const = default;
};

inline constexpr std::string_view archivo_de_salida = "salida.json";

// The file's text exactly as written: two-space indentation, one member per line, no final newline.
std::string texto_de_recordado(const Recordado& r);
// Both members absent for any text that is not a valid record: one bad member loses the other too.
Recordado analizar_recordado(std::string_view texto);

// Never fail: an unavailable folder or an unusable file reads as nothing remembered, and a write that
// cannot be done is skipped. The file is replaced whole, so a reader never meets half of one.
Recordado leer_recordado(Carpetas& carpetas);
void guardar_recordado(Carpetas& carpetas, const Recordado& r);

}  // namespace brevantix
