#pragma once
// Where the output window goes: the target monitor for a position, the corner and centre arithmetic,
// and moving the window there.

#include <cstdint>
#include <optional>
#include <vector>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"
#include "salida/sitio.hpp"

namespace brevantix {

// Physical pixels between the window and the monitor's edges in the corners.
inline constexpr std::int32_t MARGEN = 12;

// The monitor a position refers to: the current one, or for "monitor-secundario" the first listed one
// somewhere else. None when there is nothing to place against.
std::optional<Monitor> monitor_de_destino(Sitio sitio, const std::optional<Monitor>& actual,
                                          const std::vector<Monitor>& lista);

// Top-left corner of a window of size `ventana` at `sitio` on `monitor` (signed 32-bit, halves truncated
// toward zero).
PosicionFisica posicion_en_sitio(Sitio sitio, const Monitor& monitor, TamanoFisico ventana);

// Moves the window to `sitio` and keeps its physical size if the move changed the scale factor. Gives the
// final inner size.
Resultado<TamanoFisico> colocar_en_sitio(Shell& shell, Ventana& ventana, Sitio sitio);

}  // namespace brevantix
