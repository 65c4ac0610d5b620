#include "main/comandos_de_actualizacion.hpp"

#include "actualizador/progreso_agrupado.hpp"
#include "config/permisos.hpp"
#include "plataforma/comun/barrera.hpp"

namespace brevantix {
namespace {

// About twenty reports a second: a smooth bar, and few evaluations in the page.
constexpr std::chrono::milliseconds intervalo_de_progreso{50};

Respuesta nulo_o_fallo(const Hecho& h) {
  if (!h) return fallo(h.error());
  return JsonOrdenado(nullptr);
}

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

bool ComandosDeActualizacion::atiende(std::string_view comando) {
  return comando == "updater.check" || comando == "updater.download" || comando == "updater.downloadAndInstall" ||
         comando == "updater.install" || comando == config::comando_de_reinicio;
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

void ComandosDeActualizacion::atender(const Solicitud& s, Responder responder) {
  const std::string& c = s.comando;
  if (c == config::comando_de_reinicio) {
    // No answer: the page goes away with the program.
    sin_respuesta_.push_back(std::move(responder));
    reinicio_.pedir();
    shell_.salir();
    return;
  }
  if (c == "updater.check") {
    en_tarea(tareas_, std::move(responder), [this]() -> Respuesta {
      auto r = actualizador_.comprobar();
      if (!r) return fallo(r.error());
      if (!*r) return JsonOrdenado(nullptr);
      return descripcion_de_actualizacion(actualizador_.ajustes().version_actual, **r);
    });
  } else if (c == "updater.download") {
    en_tarea(tareas_, std::move(responder),
             [this, avisos = avisos_para(s.remitente)] { return nulo_o_fallo(actualizador_.descargar(avisos)); });
  } else if (c == "updater.downloadAndInstall") {
    en_tarea(tareas_, std::move(responder), [this, avisos = avisos_para(s.remitente)] {
      return nulo_o_fallo(actualizador_.descargar_e_instalar(avisos));
    });
  } else if (c == "updater.install") {
    en_tarea(tareas_, std::move(responder), [this] { return nulo_o_fallo(actualizador_.instalar()); });
  }
}

}  // namespace brevantix
