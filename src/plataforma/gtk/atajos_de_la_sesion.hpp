#pragma once
// Which global shortcut service the desktop session offers.

#include <memory>

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::linux_gtk {

// Opens the display (GTK) to see the session: X11 key grabs on an X11 display; on any other (Wayland) the
// desktop's GlobalShortcuts portal, whose registrations say why they cannot work when the desktop does
// not offer it.
std::unique_ptr<AtajosGlobales> atajos_de_la_sesion(HiloUi& ui);

}  // namespace brevantix::linux_gtk
