#pragma once
// The real shell for a benchmark: the program's name and version, `pagina` served as the local page under
// a policy that lets its inline script run. nullptr (with the reason on stderr) when it cannot start.

#include <cstdio>
#include <memory>
#include <string>

#include "config/identidad.hpp"
#include "plataforma/gtk/shell_gtk.hpp"

namespace brevantix::bench {

inline std::unique_ptr<linux_gtk::ShellGtk> shell_de_bench(std::string pagina) {
  AjustesDelShell a;
  a.nombre_de_la_app = std::string(config::producto);
  a.version_de_la_app = std::string(config::version);
  a.pagina_de_carga = [pagina = std::move(pagina)] { return pagina; };
  a.politica_de_contenido = "default-src 'self' 'unsafe-inline'";
  auto shell = std::make_unique<linux_gtk::ShellGtk>(a);
  if (auto h = shell->iniciar(); !h) {
    std::fprintf(stderr, "%s\n", h.error().c_str());
    return nullptr;
  }
  return shell;
}

}  // namespace brevantix::bench
