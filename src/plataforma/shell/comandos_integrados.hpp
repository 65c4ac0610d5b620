#pragma once
// The shell's own built-in commands: application facts, events, and queries on the calling window.
// Already admitted by the access check; run on the UI thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/servicios/shell.hpp"
#include "plataforma/servicios/ventanas.hpp"
#include "plataforma/shell/puente/oyentes.hpp"

namespace brevantix {

struct ServiciosIntegrados {
  std::string_view nombre_de_la_app;
  std::string_view version_de_la_app;
  OyentesDeEventos& oyentes;
  std::shared_ptr<Ventana> ventana;  // the caller's window; null once closed
  std::function<Resultado<std::vector<Monitor>>()> monitores;
  std::function<Hecho(const std::string&, const JsonOrdenado&)> emitir;
};

// "Command X not found" for a name outside the set.
Respuesta ejecutar_comando_integrado(const Solicitud& solicitud, ServiciosIntegrados& s);

// The set's names, for the grant and the request entry's index.
std::vector<std::string_view> nombres_de_comandos_integrados();

// {name, size, position, workArea, scaleFactor}
JsonOrdenado monitor_a_json(const Monitor& m);

}  // namespace brevantix
