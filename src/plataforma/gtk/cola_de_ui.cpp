#include "plataforma/gtk/cola_de_ui.hpp"

#include <glib.h>

namespace brevantix::linux_gtk {

std::shared_ptr<ColaDeUi> ColaDeUi::crear() { return std::shared_ptr<ColaDeUi>(new ColaDeUi()); }

bool ColaDeUi::en_hilo_ui() const { return std::this_thread::get_id() == hilo_ui_; }

void ColaDeUi::publicar(std::function<void()> trabajo) {
  pendientes_.poner(std::move(trabajo), [this] {
    // One idle source per burst; it holds the queue, never the shell, so it may outlive both.
    auto* propia = new std::shared_ptr<ColaDeUi>(shared_from_this());
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer datos) -> gboolean {
          (*static_cast<std::shared_ptr<ColaDeUi>*>(datos))->pendientes_.vaciar();
          return G_SOURCE_REMOVE;
        },
        propia, [](gpointer datos) { delete static_cast<std::shared_ptr<ColaDeUi>*>(datos); });
    return true;
  });
}

void ColaDeUi::cerrar() { pendientes_.cerrar(); }

}  // namespace brevantix::linux_gtk
