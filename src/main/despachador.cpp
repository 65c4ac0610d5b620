#include "main/despachador.hpp"

#include <algorithm>

#include "main/indice_de_comandos.hpp"
#include "plataforma/comun/barrera.hpp"
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {
namespace {

// A command that throws answers with a failure like any other.
Respuesta responder_a(const Comando& comando, const CuerpoDeComando& cuerpo, std::string_view argumentos,
                      std::vector<Adjunto> adjuntos) {
  return resultado_con_barrera([&]() -> Respuesta {
    auto valores = extraer_argumentos_de_profundidad_comprobada(comando, argumentos, std::move(adjuntos));
    if (!valores) return fallo(valores.error());
    return cuerpo(*valores);
  });
}

}  // namespace

Despachador::Despachador(Tareas& tareas, CuerposDeComandos cuerpos) : tareas_(tareas) {
  const auto tabla = comandos_del_programa();
  cuerpos_.resize(tabla.size());
  for (auto& [nombre, cuerpo] : cuerpos) {
    const auto it = std::ranges::find(tabla, nombre, &Comando::nombre);
    if (it != tabla.end()) cuerpos_[static_cast<std::size_t>(it - tabla.begin())] = std::move(cuerpo);
  }
}

const CuerpoDeComando* Despachador::cuerpo_de(const Comando& comando) const {
  const auto tabla = comandos_del_programa();
  const std::less<const Comando*> antes;
  if (antes(&comando, tabla.data()) || !antes(&comando, tabla.data() + tabla.size())) return nullptr;
  const auto& cuerpo = cuerpos_[static_cast<std::size_t>(&comando - tabla.data())];
  return cuerpo ? &cuerpo : nullptr;
}

void Despachador::despachar(Solicitud solicitud, Responder responder) {
  const EntradaDelIndice* entrada = indice_de_comandos().buscar(solicitud.comando);
  const CuerpoDeComando* cuerpo = entrada && entrada->comando ? cuerpo_de(*entrada->comando) : nullptr;
  if (!cuerpo) {
    responder(fallo(texto_de_comando_no_encontrado(solicitud.comando)));
    return;
  }
  if (auto profundidad = comprobar_profundidad(solicitud.argumentos); !profundidad) {
    responder(fallo(texto_de_argumentos_invalidos(solicitud.comando, profundidad.error())));
    return;
  }
  ejecutar(*entrada->comando, *cuerpo, std::move(solicitud), std::move(responder));
}

void Despachador::despachar(const Comando& comando, Solicitud solicitud, Responder responder) {
  const CuerpoDeComando* cuerpo = cuerpo_de(comando);
  if (!cuerpo) {
    responder(fallo(texto_de_comando_no_encontrado(solicitud.comando)));
    return;
  }
  ejecutar(comando, *cuerpo, std::move(solicitud), std::move(responder));
}

void Despachador::ejecutar(const Comando& comando, const CuerpoDeComando& cuerpo, Solicitud solicitud,
                           Responder responder) {
  if (comando.ejecucion == Ejecucion::inmediata) {
    responder(responder_a(comando, cuerpo, solicitud.argumentos, std::move(solicitud.adjuntos)));
    return;
  }
  // Background: arguments are taken inside the task, and its failures are answered from there. The request
  // moves into the task: its arguments may be tens of megabytes.
  auto tarea = [c = &comando, cuerpo = &cuerpo, s = std::move(solicitud), responder = std::move(responder)]() mutable {
    responder(responder_a(*c, *cuerpo, s.argumentos, std::move(s.adjuntos)));
  };
  if (comando.ejecucion == Ejecucion::bloqueante) {
    tareas_.lanzar_bloqueante(std::move(tarea));
  } else {
    tareas_.lanzar(std::move(tarea));
  }
}

}  // namespace brevantix
