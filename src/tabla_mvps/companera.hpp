#pragma once
// Rules shared by the two companion windows (the MVP table and the live view): the address derived from
// the main window's, find-or-create under the window's own lock, and bringing an open window back.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"
#include "plataforma/url/url.hpp"

namespace brevantix {

inline constexpr std::string_view texto_sin_ventana_principal = "No se encontró la ventana de Brevantix.";

// The main window's current address, parsed. Fails with the text to answer.
Resultado<Url> direccion_de_la_principal(Shell& shell);

// `principal` with path `ruta`, query `consulta` (none when absent) and no fragment; scheme, user
// information, host and port stay.
std::string direccion_companera(Url principal, std::string_view ruta, std::optional<std::string_view> consulta);

// Navigates, un-minimises, shows, keeps on top and focuses an open companion window, ignoring failures;
// its size and place stay as the user left them.
void traer_de_vuelta(Ventana& ventana, std::string_view direccion);

// Under `cerrojo`: brings back the window labelled `ajustes.etiqueta`, or creates it from `ajustes`. A
// failed creation answers `prefijo` followed by the shell's text.
Hecho mostrar_companera(Shell& shell, std::mutex& cerrojo, const AjustesDeVentana& ajustes,
                        std::string_view prefijo);

// Size and stacking common to both companion windows; the shell's defaults for the rest.
AjustesDeVentana ajustes_de_companera(std::string_view etiqueta, std::string direccion, std::string_view titulo,
                                      TamanoLogico tamano);

}  // namespace brevantix
