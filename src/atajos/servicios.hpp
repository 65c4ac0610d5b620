#pragma once
// What the shortcut subsystem works with: the shared state and the services it calls.

#include <functional>
#include <string_view>

#include "atajos/almacen.hpp"
#include "atajos/atajos.hpp"
#include "atajos/bitacora.hpp"
#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/http.hpp"

namespace brevantix {

struct ServiciosDeAtajos {
  Atajos& estado;
  AtajosGlobales& servicio;
  AlmacenDeAtajos& almacen;
  const Bitacora& bitacora;
  Http& http;
  // Sends an event to every page; delivery failures are the shell's to ignore.
  std::function<void(std::string_view evento, const JsonOrdenado& carga)> emitir;
};

}  // namespace brevantix
