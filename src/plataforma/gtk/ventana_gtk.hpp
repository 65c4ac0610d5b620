#pragma once
// One toplevel GTK window holding one web view, as the shell's registry knows it, and the Ventana handed to
// the program for it. The state is touched on the UI thread only; its pointers are null once destroyed.

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "plataforma/gtk/cola_de_ui_gtk.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::linux_gtk {


struct EstadoDeVentana {
  std::string etiqueta;
  GtkWindow* ventana = nullptr;
  WebKitWebView* vista = nullptr;
  bool redimensionable = true;
  bool centrar_al_mostrar = false;  // once the frame is known, the centring is corrected for it
};

// Builds the window from `ajustes` (not yet shown) with `vista` as its only child.
void montar_ventana(EstadoDeVentana& estado, const AjustesDeVentana& ajustes, WebKitWebView* vista);
// Shows it if the settings ask for that.
void mostrar_segun_ajustes(EstadoDeVentana& estado, const AjustesDeVentana& ajustes);

// UI-thread operations the built-in commands use directly.
int escala_de(const EstadoDeVentana& e);
TamanoFisico tamano_interior_de(const EstadoDeVentana& e);
PosicionFisica posicion_exterior_de(const EstadoDeVentana& e);
std::optional<Monitor> monitor_de(const EstadoDeVentana& e);
Hecho iniciar_arrastre(const EstadoDeVentana& e);

class VentanaGtk final : public Ventana {
 public:
  VentanaGtk(std::shared_ptr<EstadoDeVentana> estado, std::shared_ptr<ColaDeUiGtk> cola);

  std::string etiqueta() const override;
  Resultado<std::string> titulo() override;
  Hecho fijar_titulo(std::string_view titulo) override;
  Resultado<TamanoFisico> tamano_interior() override;
  Resultado<PosicionFisica> posicion_exterior() override;
  Resultado<double> escala() override;
  Resultado<std::optional<Monitor>> monitor_actual() override;
  Resultado<bool> visible() override;
  Resultado<bool> maximizada() override;
  Hecho fijar_tamano_logico(TamanoLogico tamano) override;
  Hecho fijar_tamano_fisico(TamanoFisico tamano) override;
  Hecho fijar_posicion(PosicionFisica posicion) override;
  Hecho fijar_redimensionable(bool si) override;
  Hecho fijar_siempre_encima(bool si) override;
  Hecho fijar_al_fondo(bool si) override;
  Hecho mostrar() override;
  Hecho desminimizar() override;
  Hecho enfocar() override;
  Hecho alternar_maximizado() override;
  Hecho iniciar_arrastre() override;
  Hecho cerrar() override;
  Hecho navegar(std::string_view direccion) override;
  Resultado<std::string> direccion_actual() override;

 private:
  // Runs `f(estado)` on the UI thread while the window still exists.
  template <class F>
  auto viva(F&& f) -> std::invoke_result_t<F, EstadoDeVentana&>;

  std::shared_ptr<EstadoDeVentana> estado_;
  std::shared_ptr<ColaDeUiGtk> cola_;
};

}  // namespace brevantix::linux_gtk
