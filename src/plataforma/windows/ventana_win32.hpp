#pragma once
// The Win32 top-level window behind each of the shell's windows: styles, size in physical pixels from the
// logical size and the monitor's scale, centring, minimum size, and showing without taking focus.

#include <windows.h>

#include <functional>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::windows {

struct EstilosDeVentana {
  DWORD estilo;
  DWORD extendido;
};
EstilosDeVentana estilos_de(const AjustesDeVentana& ajustes);

// The outer rectangle at creation, on `monitor` (its work area for centring, its scale for the size): the
// inner size is the logical size times the scale, rounded.
RECT rectangulo_inicial(const AjustesDeVentana& ajustes, const Monitor& monitor);

// Logical units to physical pixels at `escala`, rounded.
LONG fisico(double logico, double escala);
// The window's scale factor now (its DPI over 96).
double escala_de_ventana(HWND hwnd);
// The outer size that gives the window an inner size of `ancho` × `alto` physical pixels, with its styles
// and scale as they are now.
SIZE tamano_exterior(HWND hwnd, LONG ancho, LONG alto);

// What the window tells its owner, on the UI thread.
struct AvisosDeVentana {
  std::function<void(HWND)> al_cambiar_tamano;  // the inner area changed (resize, maximise, new scale)
  std::function<void(HWND)> al_enfocar;
  std::function<void(HWND)> al_mover;
  std::function<void(HWND)> al_destruir;  // last message before the handle goes
};

// Creates the window on `monitor` and shows it as the settings say; its procedure keeps the minimum inner
// size at the window's current scale, follows the size the system suggests when the scale changes, keeps
// an always-at-the-bottom window below the others, and keeps a captured window from staying minimised.
Resultado<HWND> crear_ventana_win32(const AjustesDeVentana& ajustes, const Monitor& monitor, AvisosDeVentana avisos = {});

void fijar_al_fondo_win32(HWND hwnd, bool si);

}  // namespace brevantix::windows
