#pragma once
// The machine's two commands, identity and report, as entries of the program's table.

#include <span>

#include "main/entrada_de_comando.hpp"

namespace brevantix {

std::span<const Comando> comandos_de_la_maquina();

}  // namespace brevantix
