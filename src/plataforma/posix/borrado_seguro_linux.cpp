#include "plataforma/comun/borrado_seguro.hpp"

#include <string.h>

namespace brevantix {

void borrar_secreto(void* datos, std::size_t longitud) noexcept { explicit_bzero(datos, longitud); }

}  // namespace brevantix
