#pragma once
// The main window: the only window listed in the configuration, created at start.

#include <string_view>

#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::config {

inline constexpr std::string_view etiqueta_principal = "main";
inline constexpr std::string_view agente_de_usuario =
    "Mozilla/5.0 BrevantixEscritorio/1.0 (aplicación instalada de Brevantix)";

const AjustesDeVentana& ventana_principal();

}  // namespace brevantix::config
