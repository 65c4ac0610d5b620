#pragma once
// The program's own directories under the user's folders; absent when the platform cannot give the folder.

#include <filesystem>
#include <optional>

#include "plataforma/servicios/carpetas.hpp"

namespace brevantix {

// The application data directory: holds atajos.json and salida.json.
std::optional<std::filesystem::path> directorio_de_datos(Carpetas& carpetas);

// The logs directory: holds atajos.log.
std::optional<std::filesystem::path> directorio_de_registros(Carpetas& carpetas);

}  // namespace brevantix
