#pragma once
// One Win32 top-level window holding one web view: the engine's native view. UI thread only; its handles
// are null once the window is gone.

#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <memory>
#include <string>

#include "plataforma/servicios/ventanas.hpp"
#include "plataforma/shell/motor.hpp"
#include "plataforma/webview2/paginas_propias_webview2.hpp"
#include "plataforma/webview2/puente_webview2.hpp"
#include "plataforma/webview2/recuperacion_webview2.hpp"

namespace brevantix::windows {

struct EstadoDeVentanaHwnd {
  HWND hwnd = nullptr;
  ICoreWebView2Controller* controlador = nullptr;
  ICoreWebView2* vista = nullptr;
  std::unique_ptr<PuenteWebView2> puente;
  std::unique_ptr<ServidorDePaginasPropias> servidor;
  std::unique_ptr<VigilanciaDeProcesos> vigilancia;
  bool enfocar_al_mostrar = true;
  // What its web view is made from, kept to make it again on the same window when the browser process is gone.
  AjustesDeVentana ajustes;
  PoliticaDePagina politica;
  AvisosDeVista avisos;
};

// The web view fills the window's inner area.
void ajustar_vista(const EstadoDeVentanaHwnd& e);
// The window is going (or its web view is): the handlers, the controller and the web view are given back.
void soltar_vista(EstadoDeVentanaHwnd& e);

class VentanaHwnd final : public VistaNativa {
 public:
  explicit VentanaHwnd(std::shared_ptr<EstadoDeVentanaHwnd> estado);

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
  void destruir() override;
  Hecho navegar(std::string_view direccion) override;
  Resultado<std::string> direccion_actual() override;
  std::string origen_del_documento() override;
  void evaluar(const std::string& guion, std::function<void()> hecho) override;

 private:
  std::shared_ptr<EstadoDeVentanaHwnd> e_;
};

}  // namespace brevantix::windows
