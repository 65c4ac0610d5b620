#pragma once
// The shell on Win32 and WebView2: a window registry by label over one WebView2 environment, the
// thread's message loop, and the engine's side of the page bridge (PuenteWebView2). Construct it on the
// thread that will run the loop.

#include <windows.h>

#include <WebView2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/servicios/shell.hpp"
#include "plataforma/shell/ajustes_del_shell.hpp"
#include "plataforma/webview2/entorno_webview2.hpp"
#include "plataforma/webview2/paginas_propias_webview2.hpp"
#include "plataforma/webview2/puente_webview2.hpp"
#include "plataforma/webview2/ventana_hwnd.hpp"
#include "plataforma/windows/cola_de_ui_win32.hpp"

namespace brevantix::windows {

class ShellWin32 final : public Shell {
 public:
  // `fabrica` makes the WebView2 environment: the loader's, or a test's double.
  explicit ShellWin32(AjustesDelShell ajustes, FabricaDeEntorno fabrica = fabrica_del_cargador());
  ~ShellWin32() override;
  ShellWin32(const ShellWin32&) = delete;
  ShellWin32& operator=(const ShellWin32&) = delete;

  bool en_hilo_ui() const override;
  void publicar(std::function<void()> trabajo) override;

  Hecho iniciar() override;
  void atender(ManejadorDeSolicitudes manejador) override;
  void comando_integrado(const Solicitud& solicitud, Responder responder) override;
  Resultado<int> ejecutar(std::function<Hecho()> al_estar_listo) override;

  std::shared_ptr<Ventana> ventana(std::string_view etiqueta) override;
  Resultado<std::shared_ptr<Ventana>> crear_ventana(const AjustesDeVentana& ajustes) override;
  Resultado<std::vector<Monitor>> monitores() override;
  std::optional<Monitor> monitor_principal() override;
  void emitir(std::string_view evento, const JsonOrdenado& carga) override;
  void emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) override;
  void salir() override;

 private:
  Resultado<std::shared_ptr<Ventana>> crear_en_ui(const AjustesDeVentana& ajustes);
  Hecho preparar_vista(EstadoDeVentanaHwnd& e, const AjustesDeVentana& ajustes);
  void al_destruir(const std::string& etiqueta);
  void destruir_ventanas();
  std::shared_ptr<EstadoDeVentanaHwnd> estado(std::string_view etiqueta);

  AjustesDelShell ajustes_;
  FabricaDeEntorno fabrica_;
  std::thread::id hilo_ui_ = std::this_thread::get_id();
  std::shared_ptr<ColaDeUiWin32> cola_;  // null when the hidden window could not be made
  std::optional<std::string> fallo_de_la_cola_;
  bool com_iniciado_ = false;
  ICoreWebView2Environment* entorno_ = nullptr;
  PuenteWebView2 puente_;  // UI thread only
  bool corriendo_ = false;
  std::optional<std::string> fallo_al_preparar_;

  mutable std::mutex mutex_;  // guards the registry, which any thread may read
  std::map<std::string, std::shared_ptr<EstadoDeVentanaHwnd>, std::less<>> ventanas_;
  std::map<std::string, std::unique_ptr<ServidorDePaginasPropias>, std::less<>> servidores_;  // UI thread only
};

}  // namespace brevantix::windows
