#pragma once
// A combination written as a desktop portal's preferred trigger: the freedesktop "shortcuts" syntax,
// modifiers (CTRL, ALT, SHIFT, LOGO) then the XKB key name, joined by "+" ("CTRL+ALT+k", "LOGO+F5").
//
// The portal names keys by what they type, we name them by their place: the key names are those of the
// US layout, the one whose symbols our physical names are taken from. The desktop may pick another
// trigger; this is only what we ask for.

#include <string>

#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix {

// Empty for a key the syntax has no name for (none of the grammar's keys, today).
std::string disparador_xdg(const Combinacion& combinacion);

}  // namespace brevantix
