#include "plataforma/gtk/cola_de_ui_gtk.hpp"

#include <glib.h>

namespace brevantix::linux_gtk {

std::shared_ptr<ColaDeUiGtk> ColaDeUiGtk::crear() { return std::shared_ptr<ColaDeUiGtk>(new ColaDeUiGtk()); }

bool ColaDeUiGtk::en_hilo_ui() const { return std::this_thread::get_id() == hilo_ui_; }

void ColaDeUiGtk::publicar(std::function<void()> trabajo) {
  pendientes_.poner(std::move(trabajo), [this] {
    // One idle source per burst; it holds the queue, never the shell, so it may outlive both.
    auto* propia = new std::shared_ptr<ColaDeUiGtk>(shared_from_this());
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer datos) -> gboolean {
          (*static_cast<std::shared_ptr<ColaDeUiGtk>*>(datos))->pendientes_.vaciar();
          return G_SOURCE_REMOVE;
        },
        propia, [](gpointer datos) { delete static_cast<std::shared_ptr<ColaDeUiGtk>*>(datos); });
    return true;
  });
}

void ColaDeUiGtk::cerrar() { pendientes_.cerrar(); }

}  // namespace brevantix::linux_gtk
