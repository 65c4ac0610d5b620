#pragma once
// The shell's settings as this build's configuration gives them; the system's wiring adds where the
// engine keeps its data.

#include "plataforma/shell/ajustes_del_shell.hpp"

namespace brevantix {

AjustesDelShell ajustes_del_shell_compilados();

}  // namespace brevantix
