// The real Linux services behind the platform interfaces: GTK + WebKitGTK, X11 key grabs, libsecret,
// libcurl, D-Bus and POSIX.
#include <string>
#include <vector>

#include "config/compilacion.hpp"
#include "config/identidad.hpp"
#include "config/origenes.hpp"
#include "main/ajustes_del_shell.hpp"
#include "main/cableado.hpp"
#include "plataforma/gtk/atajos_de_la_sesion.hpp"
#include "plataforma/gtk/fin_por_senales.hpp"
#include "plataforma/gtk/instancia_unica_gtk.hpp"
#include "plataforma/gtk/shell_gtk.hpp"
#include "plataforma/linux/carpetas_xdg.hpp"
#include "plataforma/linux/descargador_curl.hpp"
#include "plataforma/linux/gestor_de_archivos_dbus.hpp"
#include "plataforma/linux/http_curl.hpp"
#include "plataforma/linux/instalador_linux.hpp"
#include "plataforma/linux/llavero_secret.hpp"
#include "plataforma/linux/sistema_linux.hpp"
#include "plataforma/posix/ejecutable_propio_linux.hpp"
#include "plataforma/posix/procesos_linux.hpp"
#include "plataforma/posix/reinicio_linux.hpp"

namespace brevantix {

struct Cableado::Proceso {
  Proceso(int argc, char** argv)
      : ejecutable(linux_gtk::ruta_del_ejecutable()), reinicio(ejecutable, std::vector<std::string>(argv, argv + argc)) {}

  const Resultado<std::filesystem::path> ejecutable;
  linux_gtk::ReinicioLinux reinicio;
};

Cableado::Cableado(int argc, char** argv) : proceso_(std::make_unique<Proceso>(argc, argv)) {
  linux_gtk::recoger_hijos_heredados();
}

Cableado::~Cableado() = default;

Reinicio& Cableado::reinicio() { return proceso_->reinicio; }

int Cableado::con_servicios(const std::function<int(Plataforma&)>& correr) {
  linux_gtk::CarpetasXdg carpetas;
  auto ajustes = ajustes_del_shell_compilados();
  const std::string id(config::identificador);
  if (auto d = carpetas.datos()) ajustes.datos_web = *d / id / "webkit";
  if (auto c = carpetas.cache()) ajustes.cache_web = *c / id / "webkit";
  linux_gtk::InstanciaUnicaGtk instancia_unica;
  linux_gtk::ShellGtk shell(std::move(ajustes));
  // Asked to end by the system: the same orderly end as the last window closing.
  linux_gtk::FinPorSenales fin([&shell] { shell.salir(); });
  const auto atajos = linux_gtk::atajos_de_la_sesion(shell);
  LlaveroSecret llavero;
  const auto hosts_con_certificado = config::hosts_con_certificado_local();
  linux_gtk::HttpCurl http(config::compilacion::certificado_local, hosts_con_certificado);
  linux_gtk::ProcesosLinux procesos;
  linux_gtk::GestorDeArchivosDbus gestor_de_archivos;
  linux_gtk::SistemaLinux sistema;
  linux_gtk::DescargadorCurl descargador(config::compilacion::certificado_local, hosts_con_certificado);
  linux_gtk::InstaladorLinux instalador(proceso_->ejecutable);
  Plataforma plataforma{shell,    instancia_unica,    *atajos, llavero,     http,       carpetas,
                        procesos, gestor_de_archivos, sistema, descargador, instalador, proceso_->reinicio, shell};
  // The name is given up as the run loop ends, so a restart owns it itself.
  return correr(plataforma);
}

}  // namespace brevantix
