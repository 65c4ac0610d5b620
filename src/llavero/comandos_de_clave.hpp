#pragma once
// The saved sign-in's three commands: save, read back, forget. Each opens the entry afresh and lets it go.

#include <string_view>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/servicios/llavero.hpp"

namespace brevantix {

// Null, or the Spanish error text with the store's description.
Resultado<JsonOrdenado> guardar_clave(Llavero& llavero, std::string_view email, std::string_view clave);

// Never fails: null when nothing usable is saved, else `{"email", "clave"}` in that order.
JsonOrdenado leer_clave(Llavero& llavero);

// Null also when nothing was saved.
Resultado<JsonOrdenado> olvidar_clave(Llavero& llavero);

}  // namespace brevantix
