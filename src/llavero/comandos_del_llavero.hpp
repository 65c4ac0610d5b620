#pragma once
// The saved sign-in's commands, as entries of the program's table.

#include <span>

#include "main/entrada_de_comando.hpp"

namespace brevantix {

std::span<const Comando> comandos_del_llavero();

}  // namespace brevantix
