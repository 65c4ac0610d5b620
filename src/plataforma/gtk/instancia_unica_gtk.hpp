#pragma once
// One running copy per user: GtkApplication uniqueness on the session bus; without a session bus, the
// per-user lock file and socket of CerrojoDeInstancia give the same hand-over.

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "plataforma/posix/cerrojo_de_instancia.hpp"
#include "plataforma/servicios/instancia_unica.hpp"

namespace brevantix::linux_gtk {

class InstanciaUnicaGtk final : public InstanciaUnica {
 public:
  InstanciaUnicaGtk() = default;
  ~InstanciaUnicaGtk() override;

  // On the UI thread, before the loop runs; later starts are handled there once it does.
  Resultado<Papel> iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) override;
  // Gives up the name (or the lock file). No later start reaches this copy afterwards.
  void liberar() override;

 private:
  GtkApplication* aplicacion_ = nullptr;
  std::function<void()> al_segundo_arranque_;
  std::unique_ptr<CerrojoDeInstancia> cerrojo_;
};

}  // namespace brevantix::linux_gtk
