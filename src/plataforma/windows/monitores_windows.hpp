#pragma once
// Monitors as the shell reports them, from the system's display list: physical pixels on the virtual
// desktop, the work area without the taskbar, and each monitor's own scale factor.

#include <windows.h>

#include <optional>
#include <vector>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::windows {

// Per-monitor DPI awareness (v2, or v1 where v2 is unknown) for the whole process, unless the manifest
// already gave it: without it the system scales the windows as bitmaps and every monitor reports 96 DPI.
Hecho activar_dpi_por_monitor();

// In the system's enumeration order.
std::vector<Monitor> todos_los_monitores();
// The monitor that holds most of the window; nullopt when it is on none.
std::optional<Monitor> monitor_de_ventana(HWND hwnd);
// The monitor holding the desktop's origin, else the system's primary one; nullopt only when the system
// cannot describe it.
std::optional<Monitor> monitor_principal();

}  // namespace brevantix::windows
