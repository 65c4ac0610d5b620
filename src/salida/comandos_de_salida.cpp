/*
 * Binds the six output operations to command names. Each entry gives the arguments expected, how
 * the command runs, the permission it falls under and a lambda that takes the arguments by
 * position and calls the matching function with the platform's shell and, where the remembered
 * place is involved, its folders. The answer is the output state as JSON, an empty success, or the
 * failure's text.
 */
#include "salida/comandos_de_salida.hpp"

#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

constexpr std::string_view permiso = "permitir-salida";
// The order here is the index the lambdas pass to argumento: url is 0 and siempreEncima is 1.
constexpr Argumento args_abrir[] = {{"url", texto}, {"siempreEncima", booleano}};
constexpr Argumento args_siempre_encima[] = {{"encima", booleano}};
constexpr Argumento args_colocar[] = {{"sitio", sitio}};
constexpr Argumento args_al_fondo[] = {{"fondo", booleano}};

// A plain EstadoDeSalida converts to a successful Resultado, so cerrar_salida and estado_de_salida
// share this path with the commands that can fail.
Respuesta como_respuesta(const Resultado<EstadoDeSalida>& estado) {
  if (!estado) return fallo(estado.error());
  return a_json(*estado);
}

constexpr Comando comandos[] = {
    {"abrir_salida", args_abrir, en_segundo_plano, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) {
       auto& p = s.plataforma;
       return como_respuesta(abrir_salida(p.shell, p.carpetas, argumento<std::string>(a, 0), argumento<bool>(a, 1)));
     }},
    {"cerrar_salida", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) { return como_respuesta(cerrar_salida(s.plataforma.shell)); }},
    {"estado_de_salida", {}, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos&) {
       return como_respuesta(estado_de_salida(s.plataforma.shell, s.plataforma.carpetas));
     }},
    {"salida_siempre_encima", args_siempre_encima, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) {
       return nulo_o_fallo(salida_siempre_encima(s.plataforma.shell, argumento<bool>(a, 0)));
     }},
    {"colocar_salida", args_colocar, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) {
       return como_respuesta(colocar_salida(s.plataforma.shell, s.plataforma.carpetas, argumento<Sitio>(a, 0)));
     }},
    {"salida_al_fondo", args_al_fondo, inmediata, permiso,
     [](const ServiciosDeComandos& s, const Argumentos& a) {
       return nulo_o_fallo(salida_al_fondo(s.plataforma.shell, s.plataforma.carpetas, argumento<bool>(a, 0)));
     }},
};

}  // namespace

std::span<const Comando> comandos_de_salida() { return comandos; }

}  // namespace brevantix
