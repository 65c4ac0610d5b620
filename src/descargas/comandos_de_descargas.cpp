#include "descargas/comandos_de_descargas.hpp"

#include "descargas/guardar.hpp"
#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

constexpr Argumento args_guardar[] = {{"nombre", texto}, {"contenido", bytes}};

constexpr Comando comandos[] = {
    {"guardar_en_descargas", args_guardar, en_segundo_plano, "permitir-descargas",
     [](const ServiciosDeComandos& s, const Argumentos& a) -> Respuesta {
       auto guardado = guardar_en_descargas(s.plataforma.carpetas, s.plataforma.gestor_de_archivos, argumento<std::string>(a, 0),
                                            argumento<std::vector<std::uint8_t>>(a, 1));
       if (!guardado) return fallo(guardado.error());
       return JsonOrdenado(*guardado);
     }},
};

}  // namespace

std::span<const Comando> comandos_de_descargas() { return comandos; }

}  // namespace brevantix
