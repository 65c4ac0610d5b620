#include "plataforma/webview2/shell_win32.hpp"

namespace brevantix::windows {

ShellWin32::ShellWin32(AjustesDelShell ajustes, FabricaDeEntorno fabrica)
    : ShellDePaginas(std::make_shared<MotorWebView2>(ajustes, std::move(fabrica)), ajustes.nombre_de_la_app,
                     ajustes.version_de_la_app, ajustes.esquema_propio) {}

}  // namespace brevantix::windows
