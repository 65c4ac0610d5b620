#include "llavero/comandos_del_llavero.hpp"

#include "llavero/comandos_de_clave.hpp"
#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

constexpr std::string_view permiso = "permitir-claves";
constexpr Argumento args_guardar[] = {{"email", texto}, {"clave", texto}};

constexpr Comando comandos[] = {
    {"guardar_clave", args_guardar, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) -> Respuesta {
       return guardar_clave(s.plataforma.llavero, argumento<std::string>(a, 0), argumento<std::string>(a, 1));
     }},
    {"leer_clave", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) -> Respuesta { return leer_clave(s.plataforma.llavero); }},
    {"olvidar_clave", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) -> Respuesta { return olvidar_clave(s.plataforma.llavero); }},
};

}  // namespace

std::span<const Comando> comandos_del_llavero() { return comandos; }

}  // namespace brevantix
