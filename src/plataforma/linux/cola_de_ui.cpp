#include "plataforma/linux/cola_de_ui.hpp"

#include <glib.h>

#include "plataforma/barrera.hpp"

namespace brevantix::linux_gtk {

std::shared_ptr<ColaDeUi> ColaDeUi::crear() { return std::shared_ptr<ColaDeUi>(new ColaDeUi()); }

bool ColaDeUi::en_hilo_ui() const { return std::this_thread::get_id() == hilo_ui_; }

void ColaDeUi::publicar(std::function<void()> trabajo) {
  bool despertar = false;
  {
    std::lock_guard bloqueo(mutex_);
    if (cerrada_) return;  // `trabajo` is destroyed here, so a waiter's promise breaks at once
    pendientes_.push_back(std::move(trabajo));
    despertar = !despertada_;
    despertada_ = true;
  }
  if (despertar) {
    // One idle source per burst; it holds the queue, never the shell, so it may outlive both.
    auto* propia = new std::shared_ptr<ColaDeUi>(shared_from_this());
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer datos) -> gboolean {
          (*static_cast<std::shared_ptr<ColaDeUi>*>(datos))->vaciar();
          return G_SOURCE_REMOVE;
        },
        propia, [](gpointer datos) { delete static_cast<std::shared_ptr<ColaDeUi>*>(datos); });
  }
}

void ColaDeUi::vaciar() {
  std::deque<std::function<void()>> lote;
  {
    std::lock_guard bloqueo(mutex_);
    lote.swap(pendientes_);
    despertada_ = false;
  }
  for (auto& trabajo : lote) {
    {
      std::lock_guard bloqueo(mutex_);
      if (cerrada_) return;  // the rest of `lote` is destroyed unrun
    }
    con_barrera("work queued to the UI thread", trabajo);
  }
}

void ColaDeUi::cerrar() {
  std::deque<std::function<void()>> descartados;
  {
    std::lock_guard bloqueo(mutex_);
    cerrada_ = true;
    descartados.swap(pendientes_);
  }
}

}  // namespace brevantix::linux_gtk
