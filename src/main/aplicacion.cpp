#include "main/aplicacion.hpp"

#include <algorithm>
#include <thread>

#include "atajos/configuracion.hpp"
#include "atajos/disparo.hpp"
#include "main/comandos.hpp"

namespace brevantix {

Aplicacion::Aplicacion(Plataforma& p)
    : plataforma(p),
      bitacora(p.carpetas),
      almacen_de_atajos(p.carpetas, p.llavero),
      servicios_de_atajos{atajos, p.atajos, almacen_de_atajos, bitacora, p.http,
                          [&shell = p.shell](std::string_view evento, const JsonOrdenado& carga) { shell.emitir(evento, carga); }},
      actualizador(actualizador::ajustes_compilados(), p.descargador, p.instalador),
      tareas(std::max(4u, std::thread::hardware_concurrency()), 2) {}

CuerposDeComandos cuerpos_de_comandos(Aplicacion& app) {
  const ServiciosDeComandos servicios{app.plataforma, app.servicios_de_atajos};
  CuerposDeComandos cuerpos;
  for (const auto& c : comandos_del_programa()) {
    cuerpos[c.nombre] = [cuerpo = c.cuerpo, servicios](const Argumentos& a) { return cuerpo(servicios, a); };
  }
  return cuerpos;
}

void restaurar_atajos(Aplicacion& app) { restaurar_atajos_guardados(app.servicios_de_atajos); }

void al_pulsar_atajo(Aplicacion& app, const Combinacion& combinacion, EstadoDeTecla estado) {
  al_pulsar(app.servicios_de_atajos, combinacion, estado);
}

void al_perder_atajos(Aplicacion& app) { atender_perdidos(app.servicios_de_atajos); }

}  // namespace brevantix
