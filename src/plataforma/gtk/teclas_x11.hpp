#pragma once
// Physical keys to the Linux input event code of that key. X servers with evdev or libinput (and Xvfb)
// number keycodes as that code + 8, whatever the keyboard layout.

#include <optional>

#include "plataforma/combinaciones/teclas.hpp"

namespace brevantix::linux_gtk {

std::optional<unsigned> codigo_evdev(TeclaFisica tecla);

inline unsigned keycode_x11(unsigned evdev) { return evdev + 8; }

}  // namespace brevantix::linux_gtk
