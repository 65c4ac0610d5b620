#pragma once
// Runs a function on a new thread with a stack of the given size and waits for it.

#include <cstddef>
#include <functional>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// Fails when the thread cannot be created, or with the text of an exception `trabajo` lets out.
Hecho ejecutar_con_pila(std::size_t bytes_de_pila, const std::function<void()>& trabajo);

}  // namespace brevantix
