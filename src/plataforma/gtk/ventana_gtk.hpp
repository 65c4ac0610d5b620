#pragma once
// One toplevel GTK window holding one web view: the engine's native view. UI thread only.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/gtk/cola_de_ui_gtk.hpp"
#include "plataforma/servicios/ventanas.hpp"
#include "plataforma/shell/motor.hpp"

namespace brevantix::linux_gtk {

struct EstadoDeVentana {
  GtkWindow* ventana = nullptr;
  WebKitWebView* vista = nullptr;
  bool redimensionable = true;
  bool centrar_al_mostrar = false;  // once the frame is known, the centring is corrected for it
};

// What the view's signal handlers share with it: the shell's avisos and the origin of the document last
// committed (the view's address moves to a new one as soon as a load starts, while the old document still
// runs).
struct EnlaceDeVista {
  AvisosDeVista avisos;
  std::shared_ptr<ColaDeUiGtk> cola;  // where replies are released
  std::string origen = "null";
};

class VentanaGtk final : public VistaNativa {
 public:
  // Builds the window from `ajustes` (not yet shown) with `vista` as its only child.
  VentanaGtk(const AjustesDeVentana& ajustes, WebKitWebView* vista, std::shared_ptr<EnlaceDeVista> enlace);
  GtkWindow* ventana() const;

  BREVANTIX_OPERACIONES_DE_VISTA_NATIVA

 private:
  EstadoDeVentana e_;
  std::shared_ptr<EnlaceDeVista> enlace_;
};

}  // namespace brevantix::linux_gtk
