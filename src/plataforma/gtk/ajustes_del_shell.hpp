#pragma once
// What the Linux shell needs to know about the program, given by main.cpp (or a test) at construction, so
// that the shell itself reads no configuration.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brevantix::linux_gtk {

struct AjustesDelShell {
  std::string nombre_de_la_app;   // app.name
  std::string version_de_la_app;  // app.version
  std::string id_de_la_app;       // the windows' icon name and WM_CLASS class; empty: the toolkit's defaults
  // The program's own pages are served at <esquema_propio>://localhost/.
  std::string esquema_propio = "brevantix";
  std::function<std::string()> pagina_de_carga;  // the bytes of /index.html
  std::string politica_de_contenido;             // its Content-Security-Policy header
  // A PEM leaf certificate trusted for exactly these hosts (loopback development origins); empty: none.
  std::string certificado_local;
  std::vector<std::string> hosts_con_certificado;
  // Where the web views keep cookies and storage; none: nothing is written to disk.
  std::optional<std::filesystem::path> datos_web;
  std::optional<std::filesystem::path> cache_web;
};

}  // namespace brevantix::linux_gtk
