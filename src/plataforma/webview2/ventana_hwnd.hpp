#pragma once
// One Win32 top-level window holding one web view, as the shell's registry knows it, and the Ventana
// handed to the program for it. The state is touched on the UI thread only; its handles are null once the
// window is gone.

#include <windows.h>

#include <WebView2.h>

#include <memory>
#include <string>
#include <type_traits>

#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::windows {

class PuenteWebView2;

struct EstadoDeVentanaHwnd {
  std::string etiqueta;
  HWND hwnd = nullptr;
  ICoreWebView2Controller* controlador = nullptr;  // owned by the shell
  ICoreWebView2* vista = nullptr;
  PuenteWebView2* puente = nullptr;  // loads the program asks for go through it
  bool enfocar_al_mostrar = true;
};

// The web view fills the window's inner area.
void ajustar_vista(const EstadoDeVentanaHwnd& e);

class VentanaHwnd final : public Ventana {
 public:
  VentanaHwnd(std::shared_ptr<EstadoDeVentanaHwnd> estado, std::shared_ptr<HiloUi> ui);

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
  auto viva(F&& f) -> std::invoke_result_t<F, EstadoDeVentanaHwnd&>;

  std::shared_ptr<EstadoDeVentanaHwnd> estado_;
  std::shared_ptr<HiloUi> ui_;
};

}  // namespace brevantix::windows
