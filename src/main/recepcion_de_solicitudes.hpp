#pragma once
// Where every page request arrives: the access check, then the program's dispatcher or the shell's own
// built-in commands. Requests are held until the setup step has finished.

#include <deque>
#include <utility>

#include "main/comandos_de_actualizacion.hpp"
#include "main/despachador.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

class RecepcionDeSolicitudes {
 public:
  // Without `actualizacion` (tests of the shell alone), the updater's names reach the shell's built-ins.
  RecepcionDeSolicitudes(Shell& shell, Despachador& despachador, ComandosDeActualizacion* actualizacion = nullptr);

  // On the UI thread.
  void recibir(Solicitud solicitud, Responder responder);
  // Starts handling requests, first the ones that waited, in arrival order.
  void abrir();

 private:
  void atender(Solicitud solicitud, Responder responder);

  Shell& shell_;
  Despachador& despachador_;
  ComandosDeActualizacion* actualizacion_;
  bool abierto_ = false;
  std::deque<std::pair<Solicitud, Responder>> en_espera_;
};

}  // namespace brevantix
