#pragma once
// Where the running program's executable is. Read it at start: once an update has been renamed over it,
// /proc/self/exe names the old, deleted file.

#include <filesystem>

#include "plataforma/resultado.hpp"

namespace brevantix::linux_gtk {

Resultado<std::filesystem::path> ruta_del_ejecutable();

}  // namespace brevantix::linux_gtk
