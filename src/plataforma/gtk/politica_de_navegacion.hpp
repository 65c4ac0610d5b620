#pragma once
// Where a web view may go. A remote page must not reach the program's own scheme, whose pages hold the
// grant to every command, nor local files; the program's own loads are not judged here.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace brevantix::linux_gtk {

// Ignores every navigation of `vista` (its frames and new-window requests included) that
// `navegacion_vedada` refuses, and every top document `documento_principal_vedado` refuses for a view
// that keeps to `confiados`.
void vigilar_navegacion(WebKitWebView* vista, const std::string& esquema_propio, std::vector<std::string> confiados);

}  // namespace brevantix::linux_gtk
