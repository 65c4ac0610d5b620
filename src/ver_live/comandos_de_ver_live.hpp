#pragma once
// The live view's command, as an entry of the program's table.

#include <span>

#include "main/entrada_de_comando.hpp"

namespace brevantix {

std::span<const Comando> comandos_de_ver_live();

}  // namespace brevantix
