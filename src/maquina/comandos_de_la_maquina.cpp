#include "maquina/comandos_de_la_maquina.hpp"

#include "maquina/datos_de_la_maquina.hpp"
#include "maquina/identificador.hpp"
#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {
namespace {

using enum Ejecucion;

constexpr std::string_view permiso = "permitir-equipo";

constexpr Comando comandos[] = {
    {"id_del_equipo", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) -> Respuesta { return JsonOrdenado(id_del_equipo(s.plataforma.sistema)); }},
    // Waits on another process: the blocking pool.
    {"datos_de_la_maquina", {}, bloqueante, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) -> Respuesta {
       auto& p = s.plataforma;
       return a_json(datos_de_la_maquina(p.sistema, p.procesos, consulta_del_equipo(p.procesos)));
     }},
};

}  // namespace

std::span<const Comando> comandos_de_la_maquina() { return comandos; }

}  // namespace brevantix
