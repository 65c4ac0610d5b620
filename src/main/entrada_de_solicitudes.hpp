#pragma once
// The request entry of one run, as start-up wires it: the dispatcher over the program's commands, the
// updater's commands beside the shell's built-ins, and the reception every page request arrives at. The
// test harness that runs the real shell builds the same object, so the two cannot drift apart.

#include "actualizador/actualizador.hpp"
#include "main/comandos_de_actualizacion.hpp"
#include "main/despachador.hpp"
#include "main/recepcion_de_solicitudes.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/servicios/reinicio.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

struct EntradaDeSolicitudes {
  EntradaDeSolicitudes(Shell& shell, Tareas& tareas, CuerposDeComandos cuerpos, actualizador::Actualizador& actualizador,
                       Reinicio& reinicio)
      : despachador(tareas, std::move(cuerpos)),
        actualizacion(actualizador, reinicio, shell, tareas),
        recepcion(shell, despachador, &actualizacion) {}

  // Every request the shell receives goes to the reception from now on.
  void atender(Shell& shell) {
    shell.atender([this](Solicitud s, Responder r) { recepcion.recibir(std::move(s), std::move(r)); });
  }

  Despachador despachador;
  ComandosDeActualizacion actualizacion;
  RecepcionDeSolicitudes recepcion;
};

}  // namespace brevantix
