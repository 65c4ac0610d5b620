#pragma once
// Gathering the machine report (the datos_de_la_maquina command): the system probe's facts, completed by the
// hardware query's adapters and installed memory. Gathering never fails towards the page: what cannot be
// found stays empty or zero.

#include <cstdint>
#include <string_view>

#include "maquina/consulta_del_equipo.hpp"
#include "maquina/informe.hpp"
#include "plataforma/servicios/procesos.hpp"
#include "plataforma/servicios/sistema.hpp"

namespace brevantix {

// Bytes in GiB, rounded to one decimal with halves away from zero.
double gib_con_un_decimal(std::uint64_t bytes);

// The report from the probe's facts and the query's output.
DatosDeLaMaquina componer_datos(const DatosDelSistema& sistema, std::string_view respuesta_de_la_consulta);

// Probe, then query: the gathering job.
DatosDeLaMaquina reunir_datos(Sistema& sistema, Procesos& procesos, const ConsultaDelEquipo& consulta);

// The gathering as the command runs it, on the blocking pool: whatever goes wrong inside, the page still
// gets a report, the all-empty one at worst.
DatosDeLaMaquina datos_de_la_maquina(Sistema& sistema, Procesos& procesos, const ConsultaDelEquipo& consulta);

}  // namespace brevantix
