#pragma once
// The command dispatcher: matches the name among the eighteen, takes the arguments, runs the command on
// the UI thread or as a task of one of the pools, and answers once.

#include <functional>
#include <map>
#include <string_view>

#include "main/argumentos.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

using CuerpoDeComando = std::function<Respuesta(const Argumentos&)>;
using CuerposDeComandos = std::map<std::string_view, CuerpoDeComando, std::less<>>;

class Despachador {
 public:
  Despachador(Tareas& tareas, CuerposDeComandos cuerpos);

  // Already admitted by the access check. Immediate commands answer before this returns. A name without a
  // body here is not found, as one that is not among the eighteen.
  void despachar(Solicitud solicitud, Responder responder);

 private:
  Tareas& tareas_;
  CuerposDeComandos cuerpos_;
};

}  // namespace brevantix
