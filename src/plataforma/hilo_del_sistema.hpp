#pragma once
// The system's half of ejecutar_con_pila, one per system: the thread itself.

#include <cstddef>
#include <functional>

#include "plataforma/resultado.hpp"

namespace brevantix {

// Runs `cuerpo` on a new thread with a stack of `bytes_de_pila` and waits for it; fails only when the thread
// cannot be created. `cuerpo` lets no exception out.
Hecho esperar_hilo_del_sistema(std::size_t bytes_de_pila, const std::function<void()>& cuerpo);

}  // namespace brevantix
