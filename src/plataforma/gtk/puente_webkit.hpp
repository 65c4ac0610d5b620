#pragma once
// The page bridge on WebKitGTK. Pages get window.brevantix.invoke/listen from a small main-world shim;
// the calls cross to a named isolated script world through CustomEvents, and the script there, which page
// scripts cannot reach, stamps the document's origin on each request and posts it to a reply-capable
// message handler registered in that world only. Replies travel back the same way. Large byte arrays go
// beside the JSON text as strings of one character per byte (`Adjunto`), since messages carry no binary.

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/gtk/cola_de_ui_gtk.hpp"
#include "plataforma/servicios/shell.hpp"
#include "plataforma/shell/puente/trama.hpp"

namespace brevantix::linux_gtk {

inline constexpr const char* mundo_del_puente = "brevantix";
inline constexpr const char* manejador_del_puente = "brevantix";

// Adds both scripts (document start, top frame only) and the handler to a new web view's content manager.
void instalar_puente(WebKitUserContentManager* contenido);

// A request as the isolated script posts it; nullopt when the message has another shape.
std::optional<PeticionDePagina> leer_peticion(JSCValue* mensaje);

// Holds `respuesta` (adds a reference) and gives the one Responder for it: callable from any thread, it
// answers on the UI thread.
Responder responder_por(WebKitScriptMessageReply* respuesta, std::shared_ptr<ColaDeUiGtk> cola);

}  // namespace brevantix::linux_gtk
