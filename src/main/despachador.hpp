#pragma once
// The command dispatcher: takes the arguments of one of the program's commands, runs the command on the UI
// thread or as a task of one of the pools, and answers once.

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "main/argumentos.hpp"
#include "main/comandos.hpp"
#include "plataforma/servicios/shell.hpp"
#include "plataforma/comun/tareas.hpp"

namespace brevantix {

using CuerpoDeComando = std::function<Respuesta(const Argumentos&)>;
using CuerposDeComandos = std::map<std::string_view, CuerpoDeComando, std::less<>>;

class Despachador {
 public:
  // Bodies under names that are not the program's commands are never reached.
  Despachador(Tareas& tareas, CuerposDeComandos cuerpos);

  // Already admitted by the access check. Immediate commands answer before this returns. A name without a
  // body here is not found, as one that is not among the program's commands.
  void despachar(Solicitud solicitud, Responder responder);
  // The request entry's path: `comando` is the program's entry it found for the request's name, and the
  // arguments' depth is already checked.
  void despachar(const Comando& comando, Solicitud solicitud, Responder responder);

 private:
  const CuerpoDeComando* cuerpo_de(const Comando& comando) const;
  void ejecutar(const Comando& comando, const CuerpoDeComando& cuerpo, Solicitud solicitud, Responder responder);

  Tareas& tareas_;
  // By position in the program's table; empty where this dispatcher has none.
  std::vector<CuerpoDeComando> cuerpos_;
};

}  // namespace brevantix
