#pragma once
// Where a web view may go, on every engine. A remote page must not reach the program's own scheme, whose
// pages hold the grant to every command, nor local files; the program's own loads are not judged here.

#include <string_view>

namespace brevantix {

// Whether a navigation to `destino`, asked while the web view shows `documento` (empty: nothing yet), or
// reached by a redirect, is refused.
bool navegacion_vedada(std::string_view destino, std::string_view documento, bool redireccion,
                       std::string_view esquema_propio);

}  // namespace brevantix
