#pragma once
// The global shortcut service on X11: passive key grabs on the root window (with the Caps Lock and Num
// Lock variants), events taken from GDK's connection on the GTK main loop, auto-repeat suppressed.

#include <map>

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::linux_gtk {

class AtajosX11 final : public AtajosGlobales {
 public:
  // Every operation runs on the UI thread of `ui`; GDK must be initialised before `iniciar`.
  explicit AtajosX11(HiloUi& ui);
  ~AtajosX11() override;

  // GDK's event filter; public only so the C callback can reach it.
  bool al_recibir_evento(void* evento_x);

 private:
  Hecho en_contexto(const std::function<Hecho()>& trabajo) override;
  Hecho preparar() override;
  Hecho disponible() override;
  std::optional<TeclaNativa> tecla_nativa(const Combinacion& combinacion) override;
  Agarre agarrar(const Pedido& pedido) override;
  Hecho soltar(const AtajoRegistrado& atajo) override;
  void al_soltar() override;

  HiloUi& ui_;
  void* pantalla_ = nullptr;  // Display*, null without X11
  unsigned long raiz_ = 0;
  unsigned bloq_num_ = 0;     // the modifier bit Num Lock sets
  bool filtro_puesto_ = false;
  std::map<unsigned, Combinacion> pulsadas_;  // keycodes held down, with the shortcut their press was
};

}  // namespace brevantix::linux_gtk
