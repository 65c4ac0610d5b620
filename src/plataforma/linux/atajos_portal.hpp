#pragma once
// The global shortcut service on a desktop without X11: the desktop's GlobalShortcuts portal over D-Bus
// (GIO). One session for the program's life; each configuration binds its whole set with one
// BindShortcuts; a shortcut counts as registered only once the desktop's answer lists it, which comes
// later (the desktop may ask its user), so registrations answer "waiting" and the outcome is told as a
// change. Activated is the press, Deactivated the release.
//
// Every call to the desktop is asynchronous and its answers arrive on the UI thread's main loop: nothing
// here waits for the desktop.

#include <memory>

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::linux_gtk {

class AtajosPortal final : public AtajosGlobales {
 public:
  // Every operation runs on the UI thread of `ui`, whose main loop is GLib's default context.
  explicit AtajosPortal(HiloUi& ui);
  ~AtajosPortal() override;

  struct Portal;  // the D-Bus side; public only so its C callbacks can reach the service

  // For the portal's callbacks.
  void al_cambiar_lo_atado();
  void al_activarse(const std::string& id, bool pulsado);

 private:
  Hecho en_contexto(const std::function<Hecho()>& trabajo) override;
  Hecho preparar() override;
  Hecho disponible() override;
  std::optional<TeclaNativa> tecla_nativa(const Combinacion& combinacion) override;
  std::vector<Agarre> agarrar_todas(std::span<const Pedido> pedidos) override;
  Agarre agarrar(const Pedido& pedido) override;
  Hecho soltar(const AtajoRegistrado& atajo) override;

  HiloUi& ui_;
  std::unique_ptr<Portal> portal_;
};

}  // namespace brevantix::linux_gtk
