#pragma once
// What an engine provides to the shell, and nothing more: native views (one top-level window and its web
// view each), the window operations on them, script evaluation in the bridge's world, the transport of
// requests and replies, monitors, and the run loop. Everything here runs on the UI thread only, with no
// marshalling of its own; the shell above it (ShellDePaginas) does the rest, once for every engine.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/servicios/shell.hpp"
#include "plataforma/servicios/ventanas.hpp"
#include "plataforma/shell/politica_de_pagina.hpp"
#include "plataforma/shell/puente/trama.hpp"

namespace brevantix {

// The engine's way back to the page for one request. Answered at most once, on the UI thread; destroyed
// unanswered when the shell drops the reply (the engine frees whatever it holds, from any thread).
class RespuestaNativa {
 public:
  virtual ~RespuestaNativa() = default;
  virtual void contestar(const Respuesta& respuesta) = 0;
};

// What a native view reports to the shell, on the UI thread.
struct AvisosDeVista {
  // A request of a document of the view; `peticion.origen` is the sending document's origin as the engine
  // knows it, which a page cannot forge.
  std::function<void(PeticionDePagina peticion, std::unique_ptr<RespuestaNativa> respuesta)> al_recibir;
  // A new top document: the one before is gone with its listeners and owed replies.
  std::function<void()> al_documento_nuevo;
  // The window has been destroyed (asked to close, or destroyed by the shell); nothing of it may be used.
  std::function<void()> al_destruir;
};

// One native window with its web view. UI thread only; after `al_destruir` the shell drops it.
class VistaNativa {
 public:
  virtual ~VistaNativa() = default;

  virtual Resultado<std::string> titulo() = 0;
  virtual Hecho fijar_titulo(std::string_view titulo) = 0;
  virtual Resultado<TamanoFisico> tamano_interior() = 0;
  virtual Resultado<PosicionFisica> posicion_exterior() = 0;
  virtual Resultado<double> escala() = 0;
  virtual Resultado<std::optional<Monitor>> monitor_actual() = 0;
  virtual Resultado<bool> visible() = 0;
  virtual Resultado<bool> maximizada() = 0;
  virtual Hecho fijar_tamano_logico(TamanoLogico tamano) = 0;
  virtual Hecho fijar_tamano_fisico(TamanoFisico tamano) = 0;
  virtual Hecho fijar_posicion(PosicionFisica posicion) = 0;
  virtual Hecho fijar_redimensionable(bool si) = 0;
  virtual Hecho fijar_siempre_encima(bool si) = 0;
  virtual Hecho fijar_al_fondo(bool si) = 0;
  virtual Hecho mostrar() = 0;
  virtual Hecho desminimizar() = 0;
  virtual Hecho enfocar() = 0;
  virtual Hecho alternar_maximizado() = 0;
  virtual Hecho iniciar_arrastre() = 0;
  // Asks the window to close, as its close button does; its end comes later, through `al_destruir`.
  virtual Hecho cerrar() = 0;
  // Destroys it now; `al_destruir` follows.
  virtual void destruir() = 0;
  // A load the program asks for: not judged by the page policy.
  virtual Hecho navegar(std::string_view direccion) = 0;
  virtual Resultado<std::string> direccion_actual() = 0;
  // The origin of the view's current top document, as `origen_de_direccion` gives it.
  virtual std::string origen_del_documento() = 0;
  // Runs `guion` in the current document, in the bridge's world, then `hecho` once the engine is done with
  // it (whether or not it ran).
  virtual void evaluar(const std::string& guion, std::function<void()> hecho) = 0;
};

class Motor : public HiloUi {
 public:
  // The toolkit's runtime (a display, the web context or environment); again: nothing.
  virtual Hecho iniciar() = 0;
  // A new window and web view from `ajustes`, with every guard of `politica` wired, hidden and not yet
  // navigated. The engine may run the thread's messages while it waits for its runtime.
  virtual Resultado<std::unique_ptr<VistaNativa>> crear_vista(const AjustesDeVentana& ajustes,
                                                              const PoliticaDePagina& politica,
                                                              AvisosDeVista avisos) = 0;
  virtual Resultado<std::vector<Monitor>> monitores() = 0;
  virtual std::optional<Monitor> monitor_principal() = 0;
  // Runs the loop until `terminar`.
  virtual void correr() = 0;
  virtual void terminar() = 0;
  // The loop has ended: work queued or posted from now on is destroyed without running.
  virtual void cerrar_cola() = 0;
};

}  // namespace brevantix

// What an engine's native view and engine declare: each interface's operations are listed once, here.
#define BREVANTIX_OPERACIONES_DE_VISTA_NATIVA                                   \
  Resultado<std::string> titulo() override;                                     \
  Hecho fijar_titulo(std::string_view titulo) override;                         \
  Resultado<TamanoFisico> tamano_interior() override;                           \
  Resultado<PosicionFisica> posicion_exterior() override;                       \
  Resultado<double> escala() override;                                          \
  Resultado<std::optional<Monitor>> monitor_actual() override;                  \
  Resultado<bool> visible() override;                                           \
  Resultado<bool> maximizada() override;                                        \
  Hecho fijar_tamano_logico(TamanoLogico tamano) override;                      \
  Hecho fijar_tamano_fisico(TamanoFisico tamano) override;                      \
  Hecho fijar_posicion(PosicionFisica posicion) override;                       \
  Hecho fijar_redimensionable(bool si) override;                                \
  Hecho fijar_siempre_encima(bool si) override;                                 \
  Hecho fijar_al_fondo(bool si) override;                                       \
  Hecho mostrar() override;                                                     \
  Hecho desminimizar() override;                                                \
  Hecho enfocar() override;                                                     \
  Hecho alternar_maximizado() override;                                         \
  Hecho iniciar_arrastre() override;                                            \
  Hecho cerrar() override;                                                      \
  void destruir() override;                                                     \
  Hecho navegar(std::string_view direccion) override;                           \
  Resultado<std::string> direccion_actual() override;                           \
  std::string origen_del_documento() override;                                  \
  void evaluar(const std::string& guion, std::function<void()> hecho) override;

#define BREVANTIX_OPERACIONES_DEL_MOTOR                                                 \
  bool en_hilo_ui() const override;                                                     \
  void publicar(std::function<void()> trabajo) override;                                \
  Hecho iniciar() override;                                                             \
  Resultado<std::unique_ptr<VistaNativa>> crear_vista(const AjustesDeVentana& ajustes,  \
                                                      const PoliticaDePagina& politica, \
                                                      AvisosDeVista avisos) override;   \
  Resultado<std::vector<Monitor>> monitores() override;                                 \
  std::optional<Monitor> monitor_principal() override;                                  \
  void correr() override;                                                               \
  void terminar() override;                                                             \
  void cerrar_cola() override;
