#pragma once
// Saving the page's bytes as a new file in the user's Downloads folder, never replacing an existing file,
// and showing it in the file manager.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/carpetas.hpp"
#include "plataforma/servicios/procesos.hpp"

namespace brevantix {

inline constexpr std::size_t tamano_maximo_del_archivo = 52'428'800;  // 50 MiB, accepted

// The name the file was saved under (no folder), or the Spanish failure text.
Resultado<std::string> guardar_en_descargas(Carpetas& carpetas, GestorDeArchivos& gestor, std::string_view nombre,
                                            std::span<const std::uint8_t> contenido);

}  // namespace brevantix
