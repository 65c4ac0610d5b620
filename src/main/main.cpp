// Wires the real Linux services into the program's start-up.
#include <iostream>

#include "config/carga.hpp"
#include "config/compilacion.hpp"
#include "config/identidad.hpp"
#include "config/origenes.hpp"
#include "config/politica_de_contenido.hpp"
#include "main/arranque.hpp"
#include "plataforma/gtk/atajos_de_la_sesion.hpp"
#include "plataforma/gtk/instancia_unica_gtk.hpp"
#include "plataforma/gtk/shell_gtk.hpp"
#include "plataforma/linux/carpetas_xdg.hpp"
#include "plataforma/linux/descargador_curl.hpp"
#include "plataforma/linux/gestor_de_archivos_dbus.hpp"
#include "plataforma/linux/http_curl.hpp"
#include "plataforma/linux/instalador_linux.hpp"
#include "plataforma/linux/llavero_secret.hpp"
#include "plataforma/linux/sistema_linux.hpp"
#include "plataforma/posix/ejecutable_propio.hpp"
#include "plataforma/posix/procesos_linux.hpp"
#include "plataforma/posix/reinicio_linux.hpp"

namespace {

using namespace brevantix;

linux_gtk::AjustesDelShell ajustes_del_shell(linux_gtk::CarpetasXdg& carpetas) {
  linux_gtk::AjustesDelShell a;
  a.nombre_de_la_app = std::string(config::producto);
  a.version_de_la_app = std::string(config::version);
  a.id_de_la_app = std::string(config::identificador);
  a.esquema_propio = std::string(config::esquema_propio);
  a.pagina_de_carga = [] { return config::pagina_de_carga(); };
  a.politica_de_contenido = config::politica_de_contenido();
  a.certificado_local = config::compilacion::certificado_local;
  a.hosts_con_certificado = config::hosts_con_certificado_local();
  const std::string id(config::identificador);
  if (auto d = carpetas.datos()) a.datos_web = *d / id / "webkit";
  if (auto c = carpetas.cache()) a.cache_web = *c / id / "webkit";
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  // Both taken now: an installed update replaces the file, and a restart starts the program again as it was.
  const auto ejecutable = linux_gtk::ruta_del_ejecutable();
  linux_gtk::ReinicioLinux reinicio(ejecutable, std::vector<std::string>(argv, argv + argc));
  linux_gtk::recoger_hijos_heredados();
  return ejecutar_programa(reinicio, [&] {
    linux_gtk::CarpetasXdg carpetas;
    linux_gtk::InstanciaUnicaGtk instancia_unica;
    linux_gtk::ShellGtk shell(ajustes_del_shell(carpetas));
    const auto atajos = linux_gtk::atajos_de_la_sesion(shell);
    LlaveroSecret llavero;
    const auto hosts_con_certificado = config::hosts_con_certificado_local();
    linux_gtk::HttpCurl http(config::compilacion::certificado_local, hosts_con_certificado);
    linux_gtk::ProcesosLinux procesos;
    linux_gtk::GestorDeArchivosDbus gestor_de_archivos;
    linux_gtk::SistemaLinux sistema;
    linux_gtk::DescargadorCurl descargador(config::compilacion::certificado_local, hosts_con_certificado);
    linux_gtk::InstaladorLinux instalador(ejecutable);
    Plataforma plataforma{shell,  instancia_unica, *atajos, llavero,     http,      carpetas,
                          procesos, gestor_de_archivos, sistema, descargador, instalador, reinicio};
    // The name is given up as the run loop ends, so a restart owns it itself.
    return arrancar(plataforma, std::cerr);
  }, std::cerr);
}
