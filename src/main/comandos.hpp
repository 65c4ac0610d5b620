#pragma once
// The program's commands: every subsystem's entries, gathered once.

#include <span>

#include "main/entrada_de_comando.hpp"

namespace brevantix {

std::span<const Comando> comandos_del_programa();

}  // namespace brevantix
