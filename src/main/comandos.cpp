#include "main/comandos.hpp"

#include <array>

namespace brevantix {
namespace {

using enum TipoDeArgumento;
using enum Ejecucion;

constexpr Argumento args_configurar_atajos[] = {{"lista", lista_de_atajos}, {"token", texto}, {"baseUrl", texto}};
constexpr Argumento args_guardar_clave[] = {{"email", texto}, {"clave", texto}};
constexpr Argumento args_guardar_en_descargas[] = {{"nombre", texto}, {"contenido", bytes}};
constexpr Argumento args_abrir_salida[] = {{"url", texto}, {"siempreEncima", booleano}};
constexpr Argumento args_salida_siempre_encima[] = {{"encima", booleano}};
constexpr Argumento args_colocar_salida[] = {{"sitio", sitio}};
constexpr Argumento args_salida_al_fondo[] = {{"fondo", booleano}};
constexpr Argumento args_abrir_tabla_mvps[] = {{"token", texto}};
constexpr Argumento args_abrir_ver_live[] = {{"token", texto}, {"live", texto}};

constexpr std::array<Comando, 18> comandos = {{
    {"configurar_atajos", args_configurar_atajos, inmediata, "permitir-atajos"},
    {"estado_de_atajos", {}, inmediata, "permitir-atajos"},
    {"guardar_clave", args_guardar_clave, inmediata, "permitir-claves"},
    {"leer_clave", {}, inmediata, "permitir-claves"},
    {"olvidar_clave", {}, inmediata, "permitir-claves"},
    {"guardar_en_descargas", args_guardar_en_descargas, en_segundo_plano, "permitir-descargas"},
    {"id_del_equipo", {}, inmediata, "permitir-equipo"},
    {"datos_de_la_maquina", {}, bloqueante, "permitir-equipo"},
    {"abrir_salida", args_abrir_salida, en_segundo_plano, "permitir-salida"},
    {"cerrar_salida", {}, inmediata, "permitir-salida"},
    {"estado_de_salida", {}, inmediata, "permitir-salida"},
    {"salida_siempre_encima", args_salida_siempre_encima, inmediata, "permitir-salida"},
    {"colocar_salida", args_colocar_salida, inmediata, "permitir-salida"},
    {"salida_al_fondo", args_salida_al_fondo, inmediata, "permitir-salida"},
    {"abrir_tabla_mvps", args_abrir_tabla_mvps, en_segundo_plano, "permitir-tabla-mvps"},
    {"cerrar_tabla_mvps", {}, inmediata, "permitir-tabla-mvps"},
    {"abrir_ver_live", args_abrir_ver_live, en_segundo_plano, "permitir-ver-live"},
    {"version_de_la_app", {}, inmediata, "permitir-version"},
}};

// Every name is 10 to 21 bytes long: anything else is rejected before comparing.
constexpr std::size_t largo_minimo = 10;
constexpr std::size_t largo_maximo = 21;

}  // namespace

std::span<const Comando> comandos_del_programa() { return comandos; }

const Comando* buscar_comando(std::string_view nombre) {
  if (nombre.size() < largo_minimo || nombre.size() > largo_maximo) return nullptr;
  for (const auto& c : comandos) {
    if (c.nombre == nombre) return &c;
  }
  return nullptr;
}

}  // namespace brevantix
