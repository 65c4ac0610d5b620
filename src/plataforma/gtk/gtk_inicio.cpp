#include "plataforma/gtk/gtk_inicio.hpp"

#include <gtk/gtk.h>

#include <string>

namespace brevantix::linux_gtk {

Hecho iniciar_gtk() {
  if (gdk_display_get_default() != nullptr) return {};
  if (!gtk_init_check(nullptr, nullptr)) {
    // gtk_init would exit the process here; we report the same text instead.
    const char* nombre = gdk_get_display_arg_name();
    if (!nombre) nombre = g_getenv("DISPLAY");
    return fallo(std::string("cannot open display: ") + (nombre ? nombre : ""));
  }
  return {};
}

}  // namespace brevantix::linux_gtk
