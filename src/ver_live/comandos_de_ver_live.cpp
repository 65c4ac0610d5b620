/*
 * Binds the live view's single command to its function, passing on the shell and two texts.
 */
#include "ver_live/comandos_de_ver_live.hpp"

#include "plataforma/servicios/plataforma.hpp"
#include "ver_live/ver_live.hpp"

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

// The lambda reads token as 0 and live as 1; both are texts, so a swap would still compile.
constexpr Argumento args_abrir[] = {{"token", texto}, {"live", texto}};

constexpr Comando comandos[] = {
    {"abrir_ver_live", args_abrir, en_segundo_plano, "permitir-ver-live",
     [](const ServiciosDeComandos& s, const Argumentos& a) {
       return nulo_o_fallo(abrir_ver_live(s.plataforma.shell, argumento<std::string>(a, 0), argumento<std::string>(a, 1)));
     }},
};

}  // namespace

std::span<const Comando> comandos_de_ver_live() { return comandos; }

}  // namespace brevantix
