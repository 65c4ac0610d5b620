#include "plataforma/webview2/shell_win32.hpp"

#include "config/origenes.hpp"

namespace brevantix::windows {

ShellWin32::ShellWin32(AjustesDelShellWindows ajustes)
    : ShellDePaginas(std::make_shared<MotorWebView2>(ajustes), ajustes.nombre_de_la_app, ajustes.version_de_la_app,
                     std::string(config::esquema_propio)) {}

}  // namespace brevantix::windows
