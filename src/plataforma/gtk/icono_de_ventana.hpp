#pragma once
// How the desktop tells the program's windows apart: every window carries the program's icon, and the
// class part of WM_CLASS is the application id, as the menu entry's StartupWMClass says.

#include <string>

namespace brevantix::linux_gtk {

// Once, after the toolkit has started and before the first window. The icon is the icon theme's one named
// after the application id (hicolor, once installed), else the one compiled into the program.
void poner_identidad_de_las_ventanas(const std::string& id_de_la_app);

}  // namespace brevantix::linux_gtk
