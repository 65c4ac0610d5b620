#pragma once
// The web-view application shell: windows with one web view each, found by label; monitors; the run loop
// on the UI thread; the page bridge; events to pages. Every method may be called from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix {

// Who sent a request: the window's label and the origin of the sending document, taken when it was sent.
struct Remitente {
  std::string ventana;
  std::string origen;  // "https://host[:port]", "brevantix://localhost", ...
};

// A large byte array the page sent as binary beside the JSON text: the arguments object's member `clave`
// holds these bytes (the JSON text has an empty array in its place).
struct Adjunto {
  std::string clave;
  std::vector<std::uint8_t> bytes;
};

struct Solicitud {
  std::string comando;
  std::string argumentos;  // JSON text of one object
  Remitente remitente;
  std::vector<Adjunto> adjuntos = {};
};

// Exactly one per request: a JSON value, or a failure text. Ordered, since member order is part of every
// reply's format.
using Respuesta = Resultado<JsonOrdenado>;
// Called exactly once, from any thread.
using Responder = std::function<void(Respuesta)>;
// Receives every request of every page, on the UI thread.
using ManejadorDeSolicitudes = std::function<void(Solicitud, Responder)>;

class Shell : public HiloUi {
 public:
  // Creates the toolkit's runtime (a display, the web context).
  virtual Hecho iniciar() = 0;
  virtual void atender(ManejadorDeSolicitudes manejador) = 0;
  // Answers one of the shell's own built-in commands, already allowed; "Command X not found" otherwise.
  virtual void comando_integrado(const Solicitud& solicitud, Responder responder) = 0;
  // Runs the loop; `al_estar_listo` runs once on the UI thread when it is ready, and a failure there ends the
  // loop and comes back as the result. Otherwise gives the exit status once the last window has closed.
  virtual Resultado<int> ejecutar(std::function<Hecho()> al_estar_listo) = 0;

  virtual std::shared_ptr<Ventana> ventana(std::string_view etiqueta) = 0;  // nullptr when none
  virtual Resultado<std::shared_ptr<Ventana>> crear_ventana(const AjustesDeVentana& ajustes) = 0;
  virtual Resultado<std::vector<Monitor>> monitores() = 0;  // in the shell's order
  virtual std::optional<Monitor> monitor_principal() = 0;
  // Sends an event to every listening page of every window; delivery failures are ignored.
  virtual void emitir(std::string_view evento, const JsonOrdenado& carga) = 0;
  // Sends an event to the one page that sent a request, if it still shows the same origin and listens.
  virtual void emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) = 0;
  // Closes every window once the current UI work is done; the run loop then ends as after the last close.
  virtual void salir() = 0;
};

}  // namespace brevantix
