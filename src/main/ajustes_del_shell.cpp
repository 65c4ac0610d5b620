#include "main/ajustes_del_shell.hpp"

#include "config/carga.hpp"
#include "config/compilacion.hpp"
#include "config/identidad.hpp"
#include "config/origenes.hpp"
#include "config/politica_de_contenido.hpp"

namespace brevantix {

AjustesDelShell ajustes_del_shell_compilados() {
  AjustesDelShell a;
  a.nombre_de_la_app = std::string(config::producto);
  a.version_de_la_app = std::string(config::version);
  a.id_de_la_app = std::string(config::identificador);
  a.esquema_propio = std::string(config::esquema_propio);
  a.pagina_de_carga = [] { return config::pagina_de_carga(); };
  a.politica_de_contenido = config::politica_de_contenido();
  a.certificado_local = config::compilacion::certificado_local;
  a.hosts_con_certificado = config::hosts_con_certificado_local();
  return a;
}

}  // namespace brevantix
