#pragma once
// What updater.check answers the page when there is a newer release.

#include <string_view>

#include "actualizador/lanzamiento.hpp"

namespace brevantix {

// {currentVersion, version, date, body, rawJson}
JsonOrdenado descripcion_de_actualizacion(std::string_view version_actual, const actualizador::Lanzamiento& l);

}  // namespace brevantix
