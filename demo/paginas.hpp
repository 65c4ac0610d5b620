#pragma once
// The demo site's HTML pages, put together from the files of demo/sitio/. Every page carries the script
// runner; it runs only when the page is given a script.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brevantix::demo {

struct GuionDePagina {
  std::string id;
  nlohmann::json pasos;
};

// The panel people use: every command with editable arguments, replies, events and fired effects.
std::string pagina_panel();
// A bare page that runs a script.
std::string pagina_guion(const GuionDePagina& guion);
// The MVP table ("mvps") and live view ("en-vivo") pages; `live` is the query's kind (en-vivo only).
std::string pagina_compania(std::string_view tipo, std::string_view token, std::string_view live,
                            const std::optional<GuionDePagina>& guion);
// The output window's page.
std::string pagina_salida(const std::optional<GuionDePagina>& guion);

std::string escapar_html(std::string_view texto);

}  // namespace brevantix::demo
