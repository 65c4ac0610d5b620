#pragma once
// The portable shell over fake web views without windows: each creation takes the next WebViewFalsa and
// wires it with the real WebView2 bridge and page policy, so the bridge is tested through the shell that
// uses it. The window operations fail; closing a window destroys it at once.

#include <deque>
#include <memory>

#include "dobles/webview2_doble.hpp"
#include "plataforma/shell/shell_de_paginas.hpp"
#include "plataforma/webview2/puente_webview2.hpp"
#include "plataforma/windows/cola_de_ui_win32.hpp"

namespace brevantix::windows {

class VistaSinVentana final : public VistaNativa {
 public:
  VistaSinVentana(std::unique_ptr<PuenteWebView2> puente, std::function<void()> al_destruir)
      : puente_(std::move(puente)), al_destruir_(std::move(al_destruir)) {}

  Resultado<std::string> titulo() override { return fallo(sin_ventana); }
  Hecho fijar_titulo(std::string_view) override { return fallo(sin_ventana); }
  Resultado<TamanoFisico> tamano_interior() override { return fallo(sin_ventana); }
  Resultado<PosicionFisica> posicion_exterior() override { return fallo(sin_ventana); }
  Resultado<double> escala() override { return fallo(sin_ventana); }
  Resultado<std::optional<Monitor>> monitor_actual() override { return fallo(sin_ventana); }
  Resultado<bool> visible() override { return fallo(sin_ventana); }
  Resultado<bool> maximizada() override { return fallo(sin_ventana); }
  Hecho fijar_tamano_logico(TamanoLogico) override { return fallo(sin_ventana); }
  Hecho fijar_tamano_fisico(TamanoFisico) override { return fallo(sin_ventana); }
  Hecho fijar_posicion(PosicionFisica) override { return fallo(sin_ventana); }
  Hecho fijar_redimensionable(bool) override { return fallo(sin_ventana); }
  Hecho fijar_siempre_encima(bool) override { return fallo(sin_ventana); }
  Hecho fijar_al_fondo(bool) override { return fallo(sin_ventana); }
  Hecho mostrar() override { return fallo(sin_ventana); }
  Hecho desminimizar() override { return fallo(sin_ventana); }
  Hecho enfocar() override { return fallo(sin_ventana); }
  Hecho alternar_maximizado() override { return fallo(sin_ventana); }
  Hecho iniciar_arrastre() override { return fallo(sin_ventana); }
  Hecho cerrar() override {
    destruir();
    return {};
  }
  void destruir() override {
    if (!puente_) return;
    puente_.reset();
    al_destruir_();
  }
  // The shell's first load: none here, the fake shows what the test gave it.
  Hecho navegar(std::string_view direccion) override { return direccion.empty() ? Hecho{} : puente_->navegar(direccion); }
  Resultado<std::string> direccion_actual() override { return puente_->direccion_actual(); }
  std::string origen_del_documento() override { return puente_ ? puente_->origen_del_documento() : "null"; }
  void evaluar(const std::string& guion, std::function<void()> hecho) override { puente_->evaluar(guion, std::move(hecho)); }

 private:
  static constexpr const char* sin_ventana = "no window";
  std::unique_ptr<PuenteWebView2> puente_;
  std::function<void()> al_destruir_;
};

class MotorSinVentanas final : public Motor {
 public:
  std::deque<dobles::webview2::WebViewFalsa*> siguientes;  // the web views of the next creations

  bool en_hilo_ui() const override { return cola_->en_hilo_ui(); }
  void publicar(std::function<void()> trabajo) override { cola_->publicar(std::move(trabajo)); }
  Hecho iniciar() override { return {}; }
  Resultado<std::unique_ptr<VistaNativa>> crear_vista(const AjustesDeVentana&, const PoliticaDePagina& politica,
                                                      AvisosDeVista avisos) override {
    if (siguientes.empty()) return fallo("no web view left");
    auto* vista = siguientes.front();
    siguientes.pop_front();
    auto al_destruir = avisos.al_destruir;
    auto puente = PuenteWebView2::conectar(vista, politica, std::move(avisos));
    if (!puente) return fallo(puente.error());
    return std::unique_ptr<VistaNativa>(std::make_unique<VistaSinVentana>(std::move(*puente), std::move(al_destruir)));
  }
  Resultado<std::vector<Monitor>> monitores() override { return std::vector<Monitor>{}; }
  std::optional<Monitor> monitor_principal() override { return std::nullopt; }
  void correr() override {}
  void terminar() override {}
  void cerrar_cola() override { cola_->cerrar(); }

 private:
  std::shared_ptr<ColaDeUiWin32> cola_ = *ColaDeUiWin32::crear();
};

// Runs the thread's messages until none is waiting: the fakes' later answers arrive.
inline void atender_mensajes() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace brevantix::windows
