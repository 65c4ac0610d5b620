#include "atajos/comandos_de_atajos.hpp"

#include "atajos/configuracion.hpp"

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

constexpr std::string_view permiso = "permitir-atajos";
constexpr Argumento args_configurar[] = {{"lista", lista_de_atajos}, {"token", texto}, {"baseUrl", texto}};

constexpr Comando comandos[] = {
    {"configurar_atajos", args_configurar, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) -> Respuesta {
       auto estado = configurar_atajos(s.atajos, argumento<std::vector<AtajoDeEfecto>>(a, 0), argumento<std::string>(a, 1),
                                       argumento<std::string>(a, 2));
       if (!estado) return fallo(estado.error());
       return a_json(*estado);
     }},
    {"estado_de_atajos", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) -> Respuesta { return a_json(estado_de_atajos(s.atajos.estado)); }},
};

}  // namespace

std::span<const Comando> comandos_de_atajos() { return comandos; }

}  // namespace brevantix
