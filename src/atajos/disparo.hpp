#pragma once
// A shortcut press fires (or stops) its effect on the panel's server, in the background, and tells every
// page how it went.

#include <string>

#include "atajos/servicios.hpp"
#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix {

inline constexpr std::string_view efecto_detener_todo = "__detener_todo__";

// What one press carries to its server call: copies, so a later configuration cannot change it.
struct Disparo {
  std::string efectoId;
  std::string nombre;
  std::string token;
  std::string baseUrl;
  bool detener = false;
};

// Where a press's call goes: the base address with every trailing "/" removed, then the fire or stop path.
std::string direccion_de_la_llamada(std::string_view baseUrl, bool detener);

// The press handler, on the UI thread: looks the keys up under the lock and starts the call; never waits
// for the network.
void al_pulsar(ServiciosDeAtajos& s, const Combinacion& pulsada, EstadoDeTecla estado);

// Starts the server call of one press and returns at once: the request goes out on the HTTP client's own
// thread, where its outcome is logged and sent to the pages. No press waits for another.
void llamar_al_servidor(ServiciosDeAtajos& s, Disparo disparo);

}  // namespace brevantix
