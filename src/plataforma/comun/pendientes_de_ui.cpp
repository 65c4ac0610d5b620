#include "plataforma/comun/pendientes_de_ui.hpp"

#include "plataforma/comun/barrera.hpp"

namespace brevantix {

void PendientesDeUi::vaciar() {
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

void PendientesDeUi::cerrar() {
  std::deque<std::function<void()>> descartados;
  std::lock_guard bloqueo(mutex_);
  cerrada_ = true;
  descartados.swap(pendientes_);
}

}  // namespace brevantix
