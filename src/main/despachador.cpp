#include "main/despachador.hpp"

#include "plataforma/comun/barrera.hpp"

namespace brevantix {
namespace {

// A command that throws answers with a failure like any other.
Respuesta ejecutar(const Comando& comando, const CuerpoDeComando& cuerpo, std::string_view argumentos,
                    std::vector<Adjunto> adjuntos) {
  return resultado_con_barrera([&]() -> Respuesta {
    auto valores = extraer_argumentos(comando, argumentos, std::move(adjuntos));
    if (!valores) return fallo(valores.error());
    return cuerpo(*valores);
  });
}

}  // namespace

Despachador::Despachador(Tareas& tareas, CuerposDeComandos cuerpos) : tareas_(tareas), cuerpos_(std::move(cuerpos)) {}

void Despachador::despachar(Solicitud solicitud, Responder responder) {
  const Comando* comando = buscar_comando(solicitud.comando);
  const auto it = comando ? cuerpos_.find(comando->nombre) : cuerpos_.end();
  if (it == cuerpos_.end()) {
    responder(fallo("Command " + solicitud.comando + " not found"));
    return;
  }
  const CuerpoDeComando* cuerpo = &it->second;
  if (comando->ejecucion == Ejecucion::inmediata) {
    responder(ejecutar(*comando, *cuerpo, solicitud.argumentos, std::move(solicitud.adjuntos)));
    return;
  }
  // Background: arguments are taken inside the task, and its failures are answered from there. The request
  // moves into the task: its arguments may be tens of megabytes.
  auto tarea = [comando, cuerpo, s = std::move(solicitud), responder = std::move(responder)]() mutable {
    responder(ejecutar(*comando, *cuerpo, s.argumentos, std::move(s.adjuntos)));
  };
  if (comando->ejecucion == Ejecucion::bloqueante) {
    tareas_.lanzar_bloqueante(std::move(tarea));
  } else {
    tareas_.lanzar(std::move(tarea));
  }
}

}  // namespace brevantix
