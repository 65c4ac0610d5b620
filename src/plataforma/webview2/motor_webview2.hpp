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

#include "plataforma/shell/motor.hpp"
#include "plataforma/webview2/entorno_webview2.hpp"
#include "plataforma/windows/cola_de_ui_windows.hpp"

namespace brevantix::windows {

// What the shell needs to know about the program, given by the program's entry (or a test).
struct AjustesDelShellWindows {
  std::string nombre_de_la_app;
  std::string version_de_la_app;
  std::function<std::string()> pagina_de_carga;  // the bytes of the program's own /index.html
  std::string politica_de_contenido;             // its Content-Security-Policy header
  // The web views' user-data folder (storage, cookies, cache); none: the runtime's default beside the program.
  std::optional<std::filesystem::path> datos_web;
  // The runtime's usual switches as the shipped browser apps have them, so media may play without a gesture.
  std::wstring argumentos_del_navegador =
      L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";
  FabricaDeEntorno fabrica = fabrica_del_cargador();
};

class MotorWebView2 final : public Motor {
 public:
  explicit MotorWebView2(AjustesDelShellWindows ajustes);
  ~MotorWebView2() override;
  MotorWebView2(const MotorWebView2&) = delete;
  MotorWebView2& operator=(const MotorWebView2&) = delete;

  bool en_hilo_ui() const override;
  void publicar(std::function<void()> trabajo) override;
  Hecho iniciar() override;
  Resultado<std::unique_ptr<VistaNativa>> crear_vista(const AjustesDeVentana& ajustes, const PoliticaDePagina& politica,
                                                      AvisosDeVista avisos) override;
  Resultado<std::vector<Monitor>> monitores() override;
  std::optional<Monitor> monitor_principal() override;
  void correr() override;
  void terminar() override;
  void cerrar_cola() override;

 private:
  Hecho crear_el_entorno();
  Resultado<ICoreWebView2Controller*> crear_controlador(HWND hwnd);

  AjustesDelShellWindows ajustes_;
  std::thread::id hilo_ui_ = std::this_thread::get_id();
  std::shared_ptr<ColaDeUiWindows> cola_;  // null when the hidden window could not be made
  std::optional<std::string> fallo_de_la_cola_;
  bool com_iniciado_ = false;
  ICoreWebView2Environment* entorno_ = nullptr;
};

}  // namespace brevantix::windows
