#pragma once
// The MVP table window: the panel's "/mvps/<token>" page in a small window kept above the others.

#include <string_view>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

inline constexpr std::string_view etiqueta_de_tabla_mvps = "tabla-mvps";

// Opens the table on `token`'s page, or shows that page in the table already open.
Hecho abrir_tabla_mvps(Shell& shell, std::string_view token);
// Never fails; answers alike with or without a table open.
void cerrar_tabla_mvps(Shell& shell);

}  // namespace brevantix
