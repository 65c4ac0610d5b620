#pragma once
// Monitor records from GDK, in physical pixels: GDK reports application pixels, so geometry and work area
// are multiplied by the monitor's (integer) scale factor.

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::linux_gtk {

Monitor registro_de_monitor(GdkMonitor* monitor);
std::vector<Monitor> todos_los_monitores();
// The display's primary monitor, else the first one GDK lists.
GdkMonitor* monitor_principal_gdk();
std::optional<Monitor> monitor_principal_registro();

}  // namespace brevantix::linux_gtk
