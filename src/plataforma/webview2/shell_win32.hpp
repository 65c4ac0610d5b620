#pragma once
// The shell on Win32 and WebView2: the portable shell over the WebView2 engine. Construct it on the thread
// that will run the loop.

#include "plataforma/shell/shell_de_paginas.hpp"
#include "plataforma/webview2/motor_webview2.hpp"

namespace brevantix::windows {

class ShellWin32 final : public ShellDePaginas {
 public:
  explicit ShellWin32(AjustesDelShellWindows ajustes);
};

}  // namespace brevantix::windows
