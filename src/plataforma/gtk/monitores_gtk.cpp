/*
 * Turns GDK monitors into the program's Monitor records, either for the whole display or for the
 * main monitor alone. Both paths share one conversion, and a missing display yields an empty list
 * or no value instead of an error.
 */
#include "plataforma/gtk/monitores_gtk.hpp"

namespace brevantix::linux_gtk {
namespace {

AreaFisica fisica(const GdkRectangle& r, int escala) {
  // Position and size scale alike: with escala 2, a 1920x1080 rectangle at (1920, 0) becomes
  // 3840x2160 at (3840, 0).
  return {{r.x * escala, r.y * escala},
          {static_cast<std::uint32_t>(r.width * escala), static_cast<std::uint32_t>(r.height * escala)}};
}

}  // namespace

Monitor registro_de_monitor(GdkMonitor* monitor) {
  const int escala = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometria{}, trabajo{};
  gdk_monitor_get_geometry(monitor, &geometria);
  gdk_monitor_get_workarea(monitor, &trabajo);
  const AreaFisica g = fisica(geometria, escala);
  const char* modelo = gdk_monitor_get_model(monitor);
  return Monitor{modelo ? modelo : "", g.tamano, g.posicion, fisica(trabajo, escala), static_cast<double>(escala)};
}

std::vector<Monitor> todos_los_monitores() {
  std::vector<Monitor> lista;
  GdkDisplay* pantalla = gdk_display_get_default();
  if (!pantalla) return lista;
  const int n = gdk_display_get_n_monitors(pantalla);
  for (int i = 0; i < n; ++i) {
    if (GdkMonitor* m = gdk_display_get_monitor(pantalla, i)) lista.push_back(registro_de_monitor(m));
  }
  return lista;
}

GdkMonitor* monitor_principal_gdk() {
  GdkDisplay* pantalla = gdk_display_get_default();
  if (!pantalla) return nullptr;
  if (GdkMonitor* m = gdk_display_get_primary_monitor(pantalla)) return m;
  // A display may have no primary monitor set; null is left for a display that lists none.
  return gdk_display_get_n_monitors(pantalla) > 0 ? gdk_display_get_monitor(pantalla, 0) : nullptr;
}

std::optional<Monitor> monitor_principal_registro() {
  if (GdkMonitor* m = monitor_principal_gdk()) return registro_de_monitor(m);
  return std::nullopt;
}

}  // namespace brevantix::linux_gtk
