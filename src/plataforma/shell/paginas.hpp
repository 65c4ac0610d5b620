#pragma once
// The page-facing half of every shell, written once for all engines: a page's request goes to the program's
// handler, the built-in commands run here, and events reach the documents that listen, checked again at
// delivery. An engine adapter carries the strings (requests in, scripts out) and reports each request's
// window and origin; it implements MotorDePaginas. UI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/servicios/shell.hpp"
#include "plataforma/servicios/ventanas.hpp"
#include "plataforma/shell/entrega_de_eventos.hpp"
#include "plataforma/shell/puente/oyentes.hpp"
#include "plataforma/shell/puente/trama.hpp"

namespace brevantix {

// What the bridge needs from the engine adapter.
class MotorDePaginas {
 public:
  virtual ~MotorDePaginas() = default;
  // Runs `guion` in the window's document, in the context where the engine's sender lives, then `hecho` on
  // the UI thread once the engine has finished with it (at once when the window is gone).
  virtual void evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) = 0;
  virtual std::shared_ptr<Ventana> ventana(std::string_view etiqueta) = 0;  // nullptr when none
  virtual Resultado<std::vector<Monitor>> monitores() = 0;
};

class PuenteDePaginas {
 public:
  PuenteDePaginas(MotorDePaginas& motor, std::string nombre_de_la_app, std::string version_de_la_app);

  void atender(ManejadorDeSolicitudes manejador);
  // A request from a document of window `etiqueta`. Until a handler is set every command is refused.
  void recibir(const std::string& etiqueta, PeticionDePagina peticion, Responder responder);
  Respuesta comando_integrado(const Solicitud& solicitud);
  // To every document that listens to `evento`; fails when a window had too many events waiting, after
  // delivering to the others.
  Hecho emitir(const std::string& evento, const JsonOrdenado& carga, Emisor emisor = Emisor::programa);
  // To one document, when it still listens.
  Hecho emitir_a(const Remitente& pagina, const std::string& evento, const JsonOrdenado& carga);
  // A new document in the window, or the window closed: its listeners are gone.
  void olvidar_ventana(std::string_view etiqueta);

 private:
  MotorDePaginas& motor_;
  std::string nombre_;
  std::string version_;
  ManejadorDeSolicitudes manejador_;
  OyentesDeEventos oyentes_;
  EntregaDeEventos entrega_;
};

}  // namespace brevantix
