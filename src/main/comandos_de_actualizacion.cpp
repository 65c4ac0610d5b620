#include "main/comandos_de_actualizacion.hpp"

#include "actualizador/progreso_agrupado.hpp"
#include "main/entrada_de_comando.hpp"
#include "plataforma/comun/barrera.hpp"
#include "plataforma/shell/textos_de_comandos.hpp"

namespace brevantix {
namespace {

// About twenty reports a second: a smooth bar, and few evaluations in the page.
constexpr std::chrono::milliseconds intervalo_de_progreso{50};

// Runs the command on a worker and answers with its result; an exception answers as a failure.
template <class F>
void en_tarea(Tareas& tareas, Responder responder, F calcular) {
  tareas.lanzar([responder = std::move(responder), calcular = std::move(calcular)]() mutable {
    responder(resultado_con_barrera(calcular));
  });
}

}  // namespace

ComandosDeActualizacion::ComandosDeActualizacion(actualizador::Actualizador& actualizador, Reinicio& reinicio,
                                                 Shell& shell, Tareas& tareas)
    : actualizador_(actualizador), reinicio_(reinicio), shell_(shell), tareas_(tareas) {}

std::span<const EntradaDeActualizacion> ComandosDeActualizacion::entradas() {
  using C = ComandosDeActualizacion;
  static constexpr EntradaDeActualizacion e[] = {
      {"updater.check", &C::comprobar},
      {"updater.download", &C::descargar},
      {"updater.install", &C::instalar},
      {"updater.downloadAndInstall", &C::descargar_e_instalar},
      // The process service's restart (not its exit).
      {"process.restart", &C::reiniciar},
  };
  return e;
}

void ComandosDeActualizacion::atender(const EntradaDeActualizacion& entrada, const Solicitud& s, Responder responder) {
  (this->*entrada.atender)(s, std::move(responder));
}

void ComandosDeActualizacion::atender(const Solicitud& s, Responder responder) {
  for (const auto& e : entradas()) {
    if (e.nombre == s.comando) return atender(e, s, std::move(responder));
  }
  responder(fallo(texto_de_comando_no_encontrado(s.comando)));
}

actualizador::AvisosDeProgreso ComandosDeActualizacion::avisos_para(const Remitente& pagina) {
  auto enviar = [this, pagina](JsonOrdenado carga) { shell_.emitir_a(pagina, evento_de_progreso, carga); };
  return actualizador::agrupar_avances({
      [enviar](std::optional<std::uint64_t> longitud) {
        enviar({{"event", "Started"}, {"contentLength", longitud ? JsonOrdenado(*longitud) : JsonOrdenado(nullptr)}});
      },
      [enviar](std::size_t bytes) { enviar({{"event", "Progress"}, {"chunkLength", bytes}}); },
      [enviar] { enviar({{"event", "Finished"}}); },
  }, intervalo_de_progreso);
}

void ComandosDeActualizacion::comprobar(const Solicitud&, Responder responder) {
  en_tarea(tareas_, std::move(responder), [this]() -> Respuesta {
    auto r = actualizador_.comprobar();
    if (!r) return fallo(r.error());
    if (!*r) return JsonOrdenado(nullptr);
    return descripcion_de_actualizacion(actualizador_.ajustes().version_actual, **r);
  });
}

void ComandosDeActualizacion::descargar(const Solicitud& s, Responder responder) {
  en_tarea(tareas_, std::move(responder),
           [this, avisos = avisos_para(s.remitente)] { return nulo_o_fallo(actualizador_.descargar(avisos)); });
}

void ComandosDeActualizacion::instalar(const Solicitud&, Responder responder) {
  en_tarea(tareas_, std::move(responder), [this] { return nulo_o_fallo(actualizador_.instalar()); });
}

void ComandosDeActualizacion::descargar_e_instalar(const Solicitud& s, Responder responder) {
  en_tarea(tareas_, std::move(responder), [this, avisos = avisos_para(s.remitente)] {
    return nulo_o_fallo(actualizador_.descargar_e_instalar(avisos));
  });
}

void ComandosDeActualizacion::reiniciar(const Solicitud&, Responder responder) {
  // No answer: the page goes away with the program.
  sin_respuesta_.push_back(std::move(responder));
  reinicio_.pedir();
  shell_.salir();
}

}  // namespace brevantix
