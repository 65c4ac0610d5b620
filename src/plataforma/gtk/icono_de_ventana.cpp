#include "plataforma/gtk/icono_de_ventana.hpp"

#include <gtk/gtk.h>

#include "iconos.h"

namespace brevantix::linux_gtk {
namespace {

// Read straight from the program's resource bundle, which is never registered process-wide.
GdkPixbuf* icono_propio(const char* tamano) {
  const std::string ruta = std::string("/com/quorvant/brevantix/iconos/") + tamano + ".png";
  GBytes* bytes = g_resource_lookup_data(brevantix_iconos_get_resource(), ruta.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return nullptr;
  GInputStream* flujo = g_memory_input_stream_new_from_bytes(bytes);
  GdkPixbuf* icono = gdk_pixbuf_new_from_stream(flujo, nullptr, nullptr);
  g_object_unref(flujo);
  g_bytes_unref(bytes);
  return icono;
}

}  // namespace

void poner_identidad_de_las_ventanas(const std::string& id_de_la_app) {
  if (id_de_la_app.empty()) return;
  gdk_set_program_class(id_de_la_app.c_str());
  // A window's icon list wins over an icon name in GTK, so only one of the two is set.
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), id_de_la_app.c_str())) {
    gtk_window_set_default_icon_name(id_de_la_app.c_str());
    return;
  }
  GList* iconos = nullptr;
  for (const char* tamano : {"32", "128", "256"}) {
    if (GdkPixbuf* icono = icono_propio(tamano)) iconos = g_list_append(iconos, icono);
  }
  gtk_window_set_default_icon_list(iconos);
  g_list_free_full(iconos, g_object_unref);
}

}  // namespace brevantix::linux_gtk
