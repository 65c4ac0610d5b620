#pragma once
// Which global shortcut service the desktop session offers.

#include <memory>

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::linux_gtk {

// After GTK has opened the display: X11 key grabs on an X11 session. Any other session gets the same
// service for now, whose registrations then say why keys cannot be grabbed there.
std::unique_ptr<AtajosGlobales> atajos_de_la_sesion(HiloUi& ui);

}  // namespace brevantix::linux_gtk
