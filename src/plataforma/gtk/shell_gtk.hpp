#pragma once
// The shell on GTK 3 and WebKitGTK 4.1: a window registry by label over one web context, the run loop, and
// the engine's side of the page bridge (the rest is PuenteDePaginas). Construct it on the thread that will
// run the loop.

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plataforma/gtk/cola_de_ui_gtk.hpp"
#include "plataforma/gtk/puente_webkit.hpp"
#include "plataforma/gtk/ventana_gtk.hpp"
#include "plataforma/servicios/shell.hpp"
#include "plataforma/shell/ajustes_del_shell.hpp"
#include "plataforma/shell/paginas.hpp"

namespace brevantix::linux_gtk {

class ShellGtk final : public Shell, private MotorDePaginas {
 public:
  explicit ShellGtk(AjustesDelShell ajustes);
  ~ShellGtk() override;
  ShellGtk(const ShellGtk&) = delete;
  ShellGtk& operator=(const ShellGtk&) = delete;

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
  struct Vinculo;  // what a window's signal handlers reach

  Resultado<std::shared_ptr<Ventana>> crear_en_ui(const AjustesDeVentana& ajustes);
  void al_recibir(const std::string& etiqueta, JSCValue* mensaje, WebKitScriptMessageReply* respuesta);
  void al_destruir(const std::string& etiqueta);
  void evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) override;
  void destruir_ventanas();
  std::shared_ptr<EstadoDeVentana> estado(std::string_view etiqueta);

  AjustesDelShell ajustes_;
  std::shared_ptr<ColaDeUiGtk> cola_;
  WebKitWebContext* contexto_ = nullptr;
  PuenteDePaginas puente_;  // UI thread only
  GMainLoop* bucle_ = nullptr;
  std::optional<std::string> fallo_al_preparar_;

  mutable std::mutex mutex_;  // guards the registry, which any thread may read
  std::map<std::string, std::shared_ptr<EstadoDeVentana>, std::less<>> ventanas_;
};

}  // namespace brevantix::linux_gtk
