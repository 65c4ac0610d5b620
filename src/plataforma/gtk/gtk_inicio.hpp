#pragma once
// Opening the display once per process, shared by the shell and the single-instance service.

#include "plataforma/comun/resultado.hpp"

namespace brevantix::linux_gtk {

// Idempotent; on the thread that will run the loop. Fails with the toolkit's text when there is no display.
Hecho iniciar_gtk();

}  // namespace brevantix::linux_gtk
