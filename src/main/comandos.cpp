#include "main/comandos.hpp"

#include <vector>

#include "atajos/comandos_de_atajos.hpp"
#include "config/identidad.hpp"
#include "descargas/comandos_de_descargas.hpp"
#include "llavero/comandos_del_llavero.hpp"
#include "maquina/comandos_de_la_maquina.hpp"
#include "salida/comandos_de_salida.hpp"
#include "tabla_mvps/comandos_de_tabla_mvps.hpp"
#include "ver_live/comandos_de_ver_live.hpp"

namespace brevantix {
namespace {

// The program's own, about itself.
constexpr Comando propios[] = {
    {"version_de_la_app", {}, Ejecucion::inmediata, "permitir-version",
     [](const ServiciosDeComandos&, const Argumentos&) -> Respuesta { return JsonOrdenado(std::string(config::version)); }},
};

std::span<const Comando> comandos_propios() { return propios; }

// A new subsystem adds its group here; a new command of a subsystem is only its entry.
constexpr std::span<const Comando> (*grupos[])() = {
    comandos_de_atajos, comandos_del_llavero,   comandos_de_descargas, comandos_de_la_maquina,
    comandos_de_salida, comandos_de_tabla_mvps, comandos_de_ver_live,  comandos_propios,
};

}  // namespace

std::span<const Comando> comandos_del_programa() {
  static const std::vector<Comando> todos = [] {
    std::vector<Comando> t;
    for (auto grupo : grupos) {
      const auto entradas = grupo();
      t.insert(t.end(), entradas.begin(), entradas.end());
    }
    return t;
  }();
  return todos;
}

}  // namespace brevantix
