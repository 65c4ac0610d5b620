// Wires the real Windows services into the program's start-up.
#include <iostream>

#include "config/carga.hpp"
#include "config/compilacion.hpp"
#include "config/identidad.hpp"
#include "config/origenes.hpp"
#include "config/politica_de_contenido.hpp"
#include "main/arranque.hpp"
#include "plataforma/webview2/shell_win32.hpp"
#include "plataforma/windows/atajos_windows.hpp"
#include "plataforma/windows/carpetas_windows.hpp"
#include "plataforma/windows/descargador_windows.hpp"
#include "plataforma/windows/gestor_de_archivos_windows.hpp"
#include "plataforma/windows/http_windows.hpp"
#include "plataforma/windows/instalador_windows.hpp"
#include "plataforma/windows/instancia_unica_windows.hpp"
#include "plataforma/windows/llavero_windows.hpp"
#include "plataforma/windows/procesos_windows.hpp"
#include "plataforma/windows/reinicio_windows.hpp"
#include "plataforma/windows/sistema_windows.hpp"

namespace {

using namespace brevantix;

windows::AjustesDelShellWindows ajustes_del_shell(windows::CarpetasWindows& carpetas) {
  windows::AjustesDelShellWindows a;
  a.nombre_de_la_app = std::string(config::producto);
  a.version_de_la_app = std::string(config::version);
  a.pagina_de_carga = [] { return config::pagina_de_carga(); };
  a.politica_de_contenido = config::politica_de_contenido();
  // Local, not roaming: the web views' storage and cache belong to this machine.
  if (auto d = carpetas.datos_locales()) a.datos_web = *d / std::string(config::identificador) / "webview";
  return a;
}

}  // namespace

int main() {
  // Both taken now: an installed update replaces the file, and a restart starts the program again as it was.
  windows::ReinicioWindows reinicio(windows::ruta_del_ejecutable(), windows::linea_de_ordenes_propia());
  return ejecutar_programa(reinicio, [&] {
    windows::CarpetasWindows carpetas;
    windows::ShellWin32 shell(ajustes_del_shell(carpetas));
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
                          procesos, gestor_de_archivos, sistema, descargador, instalador, reinicio};
    // The lock is given up as the run loop ends, so a restart owns it itself.
    return arrancar(plataforma, std::cerr);
  }, std::cerr);
}
