#include "maquina/datos_de_la_maquina.hpp"

#include <cmath>

#include "maquina/respuesta_del_equipo.hpp"
#include "plataforma/comun/texto.hpp"

namespace brevantix {

double gib_con_un_decimal(std::uint64_t bytes) {
  const double decimas = static_cast<double>(bytes) / 1073741824.0 * 10.0;
  return std::round(decimas) / 10.0;  // std::round takes halves away from zero
}

DatosDeLaMaquina componer_datos(const DatosDelSistema& sistema, std::string_view respuesta_de_la_consulta) {
  DatosDeLaMaquina datos;
  if (!sistema.procesadores.empty()) datos.procesador = recortar_espacios(sistema.procesadores.front());
  datos.sistema = sistema.nombre_largo ? *sistema.nombre_largo : std::string(recortar_espacios(sistema.nombre_de_reserva));

  const auto respuesta = leer_respuesta_del_equipo(respuesta_de_la_consulta);
  datos.grafica = unir_graficas(respuesta.graficas);
  datos.nucleos = sistema.nucleos_fisicos;
  datos.hilos = static_cast<std::uint32_t>(sistema.procesadores.size());
  datos.memoriaGb = gib_con_un_decimal(respuesta.memoria_instalada.value_or(sistema.memoria_total));
  return datos;
}

DatosDeLaMaquina reunir_datos(Sistema& sistema, Procesos& procesos, const ConsultaDelEquipo& consulta) {
  const DatosDelSistema sondeo = sistema.sondear();
  const std::string respuesta = ejecutar_consulta(procesos, consulta);
  return componer_datos(sondeo, respuesta);
}

DatosDeLaMaquina datos_de_la_maquina(Sistema& sistema, Procesos& procesos, const ConsultaDelEquipo& consulta) {
  try {
    return reunir_datos(sistema, procesos, consulta);
  } catch (...) {
    return {};
  }
}

}  // namespace brevantix
