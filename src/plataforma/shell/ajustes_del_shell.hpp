#pragma once
// What a shell needs to know about the program, given by the system's wiring (or a test) at construction, so
// that no shell reads the configuration itself. The same settings on every engine; an engine ignores what it
// has no use for (noted per member).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brevantix {

struct AjustesDelShell {
  std::string nombre_de_la_app;   // app.name
  std::string version_de_la_app;  // app.version
  // GTK: the windows' icon name and WM_CLASS class; empty: the toolkit's defaults. WebView2: unused.
  std::string id_de_la_app;
  // The program's own pages are served at <esquema_propio>://localhost/.
  std::string esquema_propio = "brevantix";
  std::function<std::string()> pagina_de_carga;  // the bytes of /index.html
  std::string politica_de_contenido;             // its Content-Security-Policy header
  // A PEM leaf certificate the web views trust for exactly these hosts (loopback development origins);
  // empty: none. WebView2: unused (its network stack is the system's).
  std::string certificado_local;
  std::vector<std::string> hosts_con_certificado;
  // Where the web views keep cookies and storage; none: nothing is written to disk (WebView2: the
  // runtime's default beside the program).
  std::optional<std::filesystem::path> datos_web;
  // GTK only: the web views' cache; WebView2 keeps it inside `datos_web`.
  std::optional<std::filesystem::path> cache_web;
};

}  // namespace brevantix
