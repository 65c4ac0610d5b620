#pragma once
// The updater's four commands and the process restart, answered beside the shell's built-ins:
// updater.check, updater.download, updater.downloadAndInstall, updater.install and process.restart.
// The updater's work runs on the worker pool; progress goes to the calling page only, as "updater:progress"
// events {event: "Started", contentLength}, {event: "Progress", chunkLength}, {event: "Finished"}.

#include <string_view>
#include <vector>

#include "actualizador/actualizador.hpp"
#include "main/descripcion_de_actualizacion.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/servicios/reinicio.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

inline constexpr std::string_view evento_de_progreso = "updater:progress";

class ComandosDeActualizacion {
 public:
  ComandosDeActualizacion(actualizador::Actualizador& actualizador, Reinicio& reinicio, Shell& shell, Tareas& tareas);

  static bool atiende(std::string_view comando);
  // Already admitted by the access check; on the UI thread. process.restart gets no answer.
  void atender(const Solicitud& solicitud, Responder responder);

 private:
  actualizador::AvisosDeProgreso avisos_para(const Remitente& pagina);

  actualizador::Actualizador& actualizador_;
  Reinicio& reinicio_;
  Shell& shell_;
  Tareas& tareas_;
  // The restart's callers: held unanswered until the program has ended, so that no page hears "no answer"
  // and carries on while the windows close. UI thread only.
  std::vector<Responder> sin_respuesta_;
};

}  // namespace brevantix
