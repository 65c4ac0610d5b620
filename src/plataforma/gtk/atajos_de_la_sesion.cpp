#include "plataforma/gtk/atajos_de_la_sesion.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "plataforma/gtk/atajos_x11.hpp"
#include "plataforma/gtk/gtk_inicio.hpp"
#include "plataforma/linux/atajos_portal.hpp"

namespace brevantix::linux_gtk {

std::unique_ptr<AtajosGlobales> atajos_de_la_sesion(HiloUi& ui) {
  // Without a display the shell reports the failure itself; the X11 service then says why keys cannot be
  // grabbed.
  if (!iniciar_gtk()) return std::make_unique<AtajosX11>(ui);
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display)) return std::make_unique<AtajosX11>(ui);
  return std::make_unique<AtajosPortal>(ui);
}

}  // namespace brevantix::linux_gtk
