#pragma once
// The output window's sizes: the portrait ladder, the choice for a monitor, and applying a size exactly.

#include <array>
#include <optional>
#include <string>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix {

// Tried in this order; all 9:16, physical pixels.
inline constexpr std::array<TamanoFisico, 5> TAMANOS_SALIDA = {{
    {1080, 1920},
    {900, 1600},
    {720, 1280},
    {540, 960},
    {360, 640},
}};

struct TamanoElegido {
  TamanoFisico tamano;
  std::optional<std::string> aviso;  // none at 1080 wide
  bool operator==(const TamanoElegido&) const = default;
};

// The first size of the ladder that fits in `referencia` (360 × 640 when none fits).
TamanoElegido elegir_tamano(TamanoFisico referencia);

// "Salida a W×H" followed by `motivo`.
std::string aviso_de_salida(TamanoFisico tamano, std::string_view motivo);

// Sets the window's inner size to exactly `tamano` physical pixels, in logical units when the scale
// factor divides both sides, then locks the size. Gives `tamano` back.
Resultado<TamanoFisico> fijar_tamano(Ventana& ventana, TamanoFisico tamano, double escala);

}  // namespace brevantix
