// The parts of the file functions that are the same on every system; each system's base library compiles this
// file beside its own archivos_<system>.cpp.
#include <utility>

#include "plataforma/archivos.hpp"

namespace brevantix {

ArchivoNuevo::ArchivoNuevo(std::intptr_t descriptor, std::filesystem::path temporal)
    : descriptor_(descriptor), temporal_(std::move(temporal)) {}

ArchivoNuevo::ArchivoNuevo(ArchivoNuevo&& otro) noexcept
    : descriptor_(std::exchange(otro.descriptor_, -1)), temporal_(std::move(otro.temporal_)), nombrado_(otro.nombrado_) {
  otro.temporal_.clear();
}

void quitar_temporales(const std::filesystem::path& ruta) {
  // Compared in the system's own characters, so that no name needs converting.
  using Nombre = std::filesystem::path::string_type;
  const Nombre punto = std::filesystem::path(".").native();
  const Nombre prefijo = punto + ruta.filename().native() + punto;
  std::error_code e;
  for (const auto& entrada : std::filesystem::directory_iterator(ruta.parent_path(), e)) {
    const Nombre nombre = entrada.path().filename().native();
    if (nombre.size() != prefijo.size() + 6 || !nombre.starts_with(prefijo)) continue;
    // Only files and links, as the temporaries are: a folder of that name is left alone.
    if (entrada.symlink_status(e).type() == std::filesystem::file_type::directory) continue;
    std::filesystem::remove(entrada.path(), e);
  }
}

}  // namespace brevantix
