#pragma once
// What the program owns while it runs: its platform services, the shared shortcut state and the async
// runtime, and the hooks each subsystem adds to start-up.

#include "actualizador/actualizador.hpp"
#include "atajos/almacen.hpp"
#include "atajos/atajos.hpp"
#include "atajos/bitacora.hpp"
#include "atajos/servicios.hpp"
#include "main/despachador.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {

struct Aplicacion {
  explicit Aplicacion(Plataforma& p);

  Plataforma& plataforma;
  Atajos atajos;
  Bitacora bitacora;
  AlmacenDeAtajos almacen_de_atajos;
  ServiciosDeAtajos servicios_de_atajos;
  // After the shortcut state, before the shortcut service starts.
  actualizador::Actualizador actualizador;
  // Last, so that it is destroyed first: its tasks use everything above.
  Tareas tareas;
};

// Every one of the program's entries bound to this application's services.
CuerposDeComandos cuerpos_de_comandos(Aplicacion& app);

// The start-up restore of the saved shortcuts (setup step, first thing).
void restaurar_atajos(Aplicacion& app);

// The one handler for every shortcut event.
void al_pulsar_atajo(Aplicacion& app, const Combinacion& combinacion, EstadoDeTecla estado);

// The service dropped shortcuts it held (the keyboard layout changed under them).
void al_perder_atajos(Aplicacion& app);

}  // namespace brevantix
