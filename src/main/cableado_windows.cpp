// The real Windows services behind the platform interfaces: Win32 + WebView2, RegisterHotKey, Credential
// Manager, WinHTTP and the named pipe of the single instance.
#include <string>

#include "config/compilacion.hpp"
#include "config/identidad.hpp"
#include "config/origenes.hpp"
#include "main/ajustes_del_shell.hpp"
#include "main/cableado.hpp"
#include "plataforma/webview2/shell_win32.hpp"
#include "plataforma/windows/atajos_windows.hpp"
#include "plataforma/windows/carpetas_windows.hpp"
#include "plataforma/windows/descargador_windows.hpp"
#include "plataforma/windows/ejecutable_propio_windows.hpp"
#include "plataforma/windows/gestor_de_archivos_windows.hpp"
#include "plataforma/windows/http_windows.hpp"
#include "plataforma/windows/instalador_windows.hpp"
#include "plataforma/windows/instancia_unica_windows.hpp"
#include "plataforma/windows/llavero_windows.hpp"
#include "plataforma/windows/procesos_windows.hpp"
#include "plataforma/windows/reinicio_windows.hpp"
#include "plataforma/windows/sistema_windows.hpp"

namespace brevantix {

struct Cableado::Proceso {
  // The command line is read as the system keeps it (UTF-16), not from main's arguments.
  windows::ReinicioWindows reinicio{windows::ruta_del_ejecutable(), windows::linea_de_ordenes_propia()};
};

Cableado::Cableado(int, char**) : proceso_(std::make_unique<Proceso>()) {}

Cableado::~Cableado() = default;

Reinicio& Cableado::reinicio() { return proceso_->reinicio; }

int Cableado::con_servicios(const std::function<int(Plataforma&)>& correr) {
  windows::CarpetasWindows carpetas;
  auto ajustes = ajustes_del_shell_compilados();
  // Local, not roaming: the web views' storage and cache belong to this machine.
  if (auto d = carpetas.datos_locales()) ajustes.datos_web = *d / std::string(config::identificador) / "webview";
  windows::ShellWin32 shell(std::move(ajustes));
  windows::InstanciaUnicaWindows instancia_unica(shell);
  windows::AtajosWindows atajos(shell);
  windows::LlaveroWindows llavero;
  windows::HttpWindows http(config::compilacion::certificado_local, config::hosts_con_certificado_local());
  windows::ProcesosWindows procesos;
  windows::GestorDeArchivosWindows gestor_de_archivos;
  windows::SistemaWindows sistema;
  windows::DescargadorWindows descargador(config::compilacion::certificado_local, config::hosts_con_certificado_local());
  // The installer must replace the files this copy holds, and the new version must start as the first copy.
  windows::InstaladorWindows instalador(windows::argumentos_propios(), [&instancia_unica] { instancia_unica.liberar(); });
  Plataforma plataforma{shell,    instancia_unica,    atajos,  llavero,     http,       carpetas,
                        procesos, gestor_de_archivos, sistema, descargador, instalador, proceso_->reinicio};
  // The lock is given up as the run loop ends, so a restart owns it itself.
  return correr(plataforma);
}

}  // namespace brevantix
