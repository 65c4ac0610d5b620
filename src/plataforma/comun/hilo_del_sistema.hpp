#pragma once
// The system's threads, one file per system: the thread under ejecutar_con_pila, and threads nobody waits for.

#include <cstddef>
#include <functional>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// Runs `cuerpo` on a new thread with a stack of `bytes_de_pila` and waits for it; fails only when the thread
// cannot be created. `cuerpo` lets no exception out.
Hecho esperar_hilo_del_sistema(std::size_t bytes_de_pila, const std::function<void()>& cuerpo);

// Starts `cuerpo` on a new thread that nobody waits for; fails only when the thread cannot be created, and
// then `cuerpo` is destroyed unrun. `cuerpo` lets no exception out.
Hecho lanzar_hilo_suelto(std::function<void()> cuerpo);

}  // namespace brevantix
