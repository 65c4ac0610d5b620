#pragma once
// Wiping a secret from memory in a way the compiler may not drop as a dead store.

#include <cstddef>

namespace brevantix {

void borrar_secreto(void* datos, std::size_t longitud) noexcept;

}  // namespace brevantix
