/*
 * Hooks three termination signals into the GLib main loop as sources sharing one stored callback,
 * and removes them on destruction.
 */
#include "plataforma/gtk/fin_por_senales.hpp"

#include <glib-unix.h>
#include <signal.h>

namespace brevantix::linux_gtk {

FinPorSenales::FinPorSenales(std::function<void()> al_pedir_fin) : al_pedir_fin_(std::move(al_pedir_fin)) {
  constexpr std::array<int, 3> senales = {SIGTERM, SIGINT, SIGHUP};
  for (std::size_t i = 0; i < senales.size(); ++i) {
    fuentes_[i] = g_unix_signal_add(
        senales[i],
        [](gpointer datos) -> gboolean {
          (*static_cast<std::function<void()>*>(datos))();
          // Keeps the source installed, so a repeated signal calls again and the stored id stays
          // removable.
          return G_SOURCE_CONTINUE;
        },
        &al_pedir_fin_);
  }
}

FinPorSenales::~FinPorSenales() {
  for (unsigned fuente : fuentes_) {
    if (fuente) g_source_remove(fuente);
  }
}

}  // namespace brevantix::linux_gtk
