#include <windows.h>

#include "plataforma/comun/borrado_seguro.hpp"

namespace brevantix {

void borrar_secreto(void* datos, std::size_t longitud) noexcept { SecureZeroMemory(datos, longitud); }

}  // namespace brevantix
