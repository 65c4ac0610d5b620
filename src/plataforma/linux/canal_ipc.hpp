#pragma once
// ipc://localhost/<key>/<name>: large requests as POST bodies. The key is the one the sending web view's
// current top document registered from its isolated world, so no other frame or script can use the
// channel; the sender's origin is the request's Origin header, which pages cannot set.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "plataforma/linux/cola_de_ui.hpp"
#include "plataforma/shell.hpp"

namespace brevantix::linux_gtk {

inline constexpr const char* esquema_ipc = "ipc";

// Registers the scheme on `contexto` (secure, CORS-enabled); `atender` gets every request on the UI thread.
void registrar_canal_ipc(WebKitWebContext* contexto, std::function<void(WebKitURISchemeRequest*)> atender);

struct PeticionIpc {
  std::string ficha;
  std::string comando;
  std::string origen;
  std::string argumentos;
};
// Reads method, path, Origin and body; a failure text when it is not a bridge request.
Resultado<PeticionIpc> leer_peticion_ipc(WebKitURISchemeRequest* solicitud);

// Answers `solicitud` now (UI thread): the JSON text with 200, or the failure text with 422.
void terminar_ipc(WebKitURISchemeRequest* solicitud, const std::string& origen, const Respuesta& respuesta);
// The Responder for one request, callable from any thread.
Responder responder_ipc(WebKitURISchemeRequest* solicitud, std::string origen, std::shared_ptr<ColaDeUi> cola);

}  // namespace brevantix::linux_gtk
