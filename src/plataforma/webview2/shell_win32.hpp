#pragma once
// The shell on Win32 and WebView2: the portable shell over the WebView2 engine. Construct it on the thread
// that will run the loop.

#include "plataforma/shell/ajustes_del_shell.hpp"
#include "plataforma/shell/shell_de_paginas.hpp"
#include "plataforma/webview2/entorno_webview2.hpp"
#include "plataforma/webview2/motor_webview2.hpp"

namespace brevantix::windows {

class ShellWin32 final : public ShellDePaginas {
 public:
  // `fabrica` makes the WebView2 environment: the loader's, or a test's double.
  explicit ShellWin32(AjustesDelShell ajustes, FabricaDeEntorno fabrica = fabrica_del_cargador());
};

}  // namespace brevantix::windows
