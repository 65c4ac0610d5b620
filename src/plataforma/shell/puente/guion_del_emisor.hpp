#pragma once
// The sender's half that is the same on every engine: it reads the page script's "brevantix:solicitud" events
// (guion_de_pagina.hpp), turns their byte arrays into binary strings, and dispatches "brevantix:respuesta"
// replies. The engine adds only its transport.

#include <string>
#include <string_view>

namespace brevantix {

// The sender script. `transporte` runs first inside the sender's function and may end it early (`return`);
// it defines `cabecera(id)`, the text a request starts with before its newline, and `enviar(id, mensaje)`,
// which carries a request (a string, or [text, key, bytes as a binary string, ...]) to the program. It may
// call `responder(texto)` with a reply and `fallar(id, error)` with a failure.
std::string guion_del_emisor(std::string_view transporte);

}  // namespace brevantix
