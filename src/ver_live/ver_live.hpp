#pragma once
// The live view window: the panel's "/en-vivo/<token>?live=<kind>" page, kept above the others. Only the
// user closes it.

#include <string_view>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

inline constexpr std::string_view etiqueta_de_ver_live = "ver-live";

Hecho abrir_ver_live(Shell& shell, std::string_view token, std::string_view live);

}  // namespace brevantix
