#pragma once
// The program's own scheme: its local page, served with the content policy as a header.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace brevantix::linux_gtk {

struct PaginasPropias {
  std::function<std::string()> pagina_de_carga;
  std::string politica_de_contenido;
};

// Registers `esquema` on `contexto` as a secure scheme whose pages live at esquema://localhost/.
void registrar_esquema_propio(WebKitWebContext* contexto, const std::string& esquema, PaginasPropias paginas);

}  // namespace brevantix::linux_gtk
