#pragma once
// The WebView2 engine: one WebView2 environment, a Win32 top-level window with its controller and web
// view per native view, and the thread's message loop with its UI queue. Construct it on the thread that
// will run the loop.

#include <windows.h>

#include <WebView2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/shell/ajustes_del_shell.hpp"
#include "plataforma/shell/motor.hpp"
#include "plataforma/webview2/entorno_webview2.hpp"
#include "plataforma/webview2/ventana_hwnd.hpp"
#include "plataforma/windows/cola_de_ui_win32.hpp"

namespace brevantix::windows {

class MotorWebView2 final : public Motor {
 public:
  // `fabrica` makes the WebView2 environment: the loader's, or a test's double.
  MotorWebView2(AjustesDelShell ajustes, FabricaDeEntorno fabrica);
  ~MotorWebView2() override;
  MotorWebView2(const MotorWebView2&) = delete;
  MotorWebView2& operator=(const MotorWebView2&) = delete;

  BREVANTIX_OPERACIONES_DEL_MOTOR

 private:
  Hecho crear_el_entorno();
  Resultado<ICoreWebView2Controller*> crear_controlador(HWND hwnd);
  // Gives the window `e` a web view with its settings, page policy, scripts and own pages; on failure
  // nothing of it is left.
  Hecho montar_vista(EstadoDeVentanaHwnd& e);
  // The browser process is gone, and every web view of the environment with it.
  void al_caer_el_navegador();
  void recrear_las_vistas();

  AjustesDelShell ajustes_;
  FabricaDeEntorno fabrica_;
  std::thread::id hilo_ui_ = std::this_thread::get_id();
  std::shared_ptr<ColaDeUiWin32> cola_;  // null when the hidden window could not be made
  std::optional<std::string> fallo_de_la_cola_;
  bool com_iniciado_ = false;
  ICoreWebView2Environment* entorno_ = nullptr;
  std::vector<std::weak_ptr<EstadoDeVentanaHwnd>> ventanas_;  // every window made, open or gone
  bool recreacion_pedida_ = false;
};

}  // namespace brevantix::windows
