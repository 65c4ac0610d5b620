#pragma once
// The bridge's sender on WebKitGTK, injected at document start in the top frame of every web view, in the
// bridge's isolated world beside the page's `window.brevantix` (plataforma/shell/puente/guion_de_pagina.hpp).

#include <string>

namespace brevantix::linux_gtk {

extern const std::string guion_del_mundo_aislado;

}  // namespace brevantix::linux_gtk
