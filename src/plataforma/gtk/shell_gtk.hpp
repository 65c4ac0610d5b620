#pragma once
// The shell on GTK 3 and WebKitGTK 4.1: the portable shell over the GTK engine. Construct it on the thread
// that will run the loop.

#include "plataforma/shell/ajustes_del_shell.hpp"
#include "plataforma/shell/shell_de_paginas.hpp"

namespace brevantix::linux_gtk {

class ShellGtk final : public ShellDePaginas {
 public:
  explicit ShellGtk(AjustesDelShell ajustes);
};

}  // namespace brevantix::linux_gtk
