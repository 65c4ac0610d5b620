// The parts of the file functions that are the same on every system; each system's base library compiles this
// file beside its own archivos_<system>.cpp.
#include <algorithm>
#include <utility>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/archivos_comunes.hpp"

namespace brevantix {

Resultado<std::string> leer_hasta_el_limite(std::string_view nombre, std::uint64_t tamano, std::size_t limite,
                                            const std::function<Resultado<std::size_t>(char*, std::size_t)>& leer) {
  std::string contenido;
  contenido.resize(static_cast<std::size_t>(std::min<std::uint64_t>(tamano, limite)) + 1);
  std::size_t leido = 0;
  // The file may grow while it is read: one byte past the limit is enough to know it is too long.
  while (leido <= limite) {
    if (leido == contenido.size()) contenido.resize(std::min(contenido.size() * 2, limite + 1));
    const auto n = leer(contenido.data() + leido, contenido.size() - leido);
    if (!n) return fallo(n.error());
    if (*n == 0) break;
    leido += *n;
  }
  if (leido > limite) return fallo(std::string(nombre) + " is longer than " + std::to_string(limite) + " bytes");
  contenido.resize(leido);
  return contenido;
}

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
