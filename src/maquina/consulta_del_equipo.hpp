#pragma once
// Running the hardware query (graphics adapters and installed memory) under a deadline: a reader thread
// collects the output and hands it over once; when the deadline passes first, the query is killed.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "plataforma/servicios/procesos.hpp"

namespace brevantix {

struct ConsultaDelEquipo {
  std::filesystem::path programa;
  std::vector<std::string> argumentos;
  std::chrono::milliseconds plazo{6000};  // for the whole output, from just after the start
};

// This system's query, with the deadline.
ConsultaDelEquipo consulta_del_equipo(Procesos& procesos);

// The output as UTF-8 (ill-formed bytes become U+FFFD); empty when the program cannot start or is still
// writing at the deadline. The program has ended, and been reaped, when this returns.
std::string ejecutar_consulta(Procesos& procesos, const ConsultaDelEquipo& consulta);

}  // namespace brevantix
