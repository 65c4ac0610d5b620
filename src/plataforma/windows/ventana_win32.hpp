#pragma once
// The Win32 top-level window behind each of the shell's windows: styles, size in physical pixels from the
// logical size and the monitor's scale, centring, minimum size, and showing without taking focus.

#include <windows.h>

#include "plataforma/resultado.hpp"
#include "plataforma/ventanas.hpp"

namespace brevantix::windows {

struct EstilosDeVentana {
  DWORD estilo;
  DWORD extendido;
};
EstilosDeVentana estilos_de(const AjustesDeVentana& ajustes);

// The outer rectangle at creation, on `monitor` (its work area for centring, its scale for the size): the
// inner size is the logical size times the scale, rounded.
RECT rectangulo_inicial(const AjustesDeVentana& ajustes, const Monitor& monitor);

// Creates the window on `monitor` and shows it as the settings say; its procedure keeps the minimum inner
// size at the window's current scale.
Resultado<HWND> crear_ventana_win32(const AjustesDeVentana& ajustes, const Monitor& monitor);

}  // namespace brevantix::windows
