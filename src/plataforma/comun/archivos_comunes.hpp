#pragma once
// What the system halves of the file functions (archivos_<system>.cpp) share, from archivos.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// Reads a whole file of `tamano` bytes as last seen, refusing more than `limite` bytes ("<nombre> is longer
// than N bytes"). `leer(destino, cuantos)` reads at most `cuantos` bytes: how many, 0 at the end, or the
// failure.
Resultado<std::string> leer_hasta_el_limite(std::string_view nombre, std::uint64_t tamano, std::size_t limite,
                                            const std::function<Resultado<std::size_t>(char*, std::size_t)>& leer);

}  // namespace brevantix
