/*
 * Binds opening and closing the MVP table to command names under one shared permission, handing
 * each call to the table's functions with the platform's shell.
 */
#include "tabla_mvps/comandos_de_tabla_mvps.hpp"

#include "plataforma/servicios/plataforma.hpp"
#include "tabla_mvps/tabla_mvps.hpp"

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

constexpr std::string_view permiso = "permitir-tabla-mvps";
constexpr Argumento args_abrir[] = {{"token", texto}};

constexpr Comando comandos[] = {
    {"abrir_tabla_mvps", args_abrir, en_segundo_plano, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) {
       return nulo_o_fallo(abrir_tabla_mvps(s.plataforma.shell, argumento<std::string>(a, 0)));
     }},
    {"cerrar_tabla_mvps", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) -> Respuesta {
       // Closing returns nothing, so the answer is an explicit null, converted through the
       // lambda's written return type.
       cerrar_tabla_mvps(s.plataforma.shell);
       return JsonOrdenado(nullptr);
     }},
};

}  // namespace

std::span<const Comando> comandos_de_tabla_mvps() { return comandos; }

}  // namespace brevantix
