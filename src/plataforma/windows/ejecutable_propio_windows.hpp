#pragma once
// The running program's executable and command line, read at start: an installed update replaces the file,
// and a restart starts the program again as it was.

#include <filesystem>
#include <string>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::windows {

// The path of the running executable.
Resultado<std::filesystem::path> ruta_del_ejecutable();
// This run's command line, as the system gave it.
std::wstring linea_de_ordenes_propia();
// This run's arguments without the program, split as the C runtime splits them.
std::vector<std::wstring> argumentos_propios();

}  // namespace brevantix::windows
