#pragma once
// The MVP table's two commands, as entries of the program's table.

#include <span>

#include "main/entrada_de_comando.hpp"

namespace brevantix {

std::span<const Comando> comandos_de_tabla_mvps();

}  // namespace brevantix
