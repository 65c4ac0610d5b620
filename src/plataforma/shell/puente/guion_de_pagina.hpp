#pragma once
// The page's side of the bridge, the same on every engine: the script that gives each document
// `window.brevantix.invoke/listen` (injected at document start in the top frame), and the script that hands
// an event to a document. The sender (guion_del_emisor.hpp, with each engine's transport) carries the
// requests (as "brevantix:solicitud" events: "<id>:<name length>:<name><arguments JSON>", or an array with
// byte arrays beside it) to the program with the document's origin, and dispatches the replies
// ("brevantix:respuesta": "<id>:v<JSON>" or "<id>:e<failure text>").

#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {

extern const char* const guion_del_mundo_principal;

// Hands an event to the page when the document is still one of `origenes` (the origins whose documents
// asked for it): run in the context where the engine's sender lives.
std::string guion_de_evento(std::string_view evento, const JsonOrdenado& carga, const std::vector<std::string>& origenes);

// Compact JSON; invalid UTF-8 in strings is replaced rather than failing.
std::string a_texto_json(const JsonOrdenado& valor);

}  // namespace brevantix
