#pragma once
// Where the running program's executable is, and where its helper programs are. Read the executable's path
// at start: once an update has been renamed over it, /proc/self/exe names the old, deleted file.

#include <filesystem>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::linux_gtk {

Resultado<std::filesystem::path> ruta_del_ejecutable();

// A helper program of ours, found from the executable's own path and never on PATH: beside it (the build
// tree), else in <prefix>/lib/brevantix when the executable is <prefix>/bin/brevantix (an installed copy).
Resultado<std::filesystem::path> ruta_del_ayudante(const std::filesystem::path& ejecutable, std::string_view nombre);

}  // namespace brevantix::linux_gtk
