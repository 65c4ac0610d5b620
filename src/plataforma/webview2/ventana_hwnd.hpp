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

  BREVANTIX_OPERACIONES_DE_VISTA_NATIVA

 private:
  std::shared_ptr<EstadoDeVentanaHwnd> e_;
};

}  // namespace brevantix::windows
