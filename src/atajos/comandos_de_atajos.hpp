#pragma once
// The shortcut subsystem's commands, as entries of the program's table.

#include <span>

#include "main/entrada_de_comando.hpp"

namespace brevantix {

std::span<const Comando> comandos_de_atajos();

}  // namespace brevantix
