#pragma once
// The one web context of all the shell's windows: sandboxed web processes, the program's own scheme, the
// development certificate, where web storage lives, and no downloads of WebKit's own.

#include <webkit2/webkit2.h>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/shell/ajustes_del_shell.hpp"

namespace brevantix::linux_gtk {

// A new reference; the toolkit's text on failure.
Resultado<WebKitWebContext*> crear_contexto_web(const AjustesDelShell& ajustes);

}  // namespace brevantix::linux_gtk
