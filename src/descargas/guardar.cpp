#include "descargas/guardar.hpp"

#include <optional>

#include "descargas/nombre_seguro.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> carpeta_de_descargas(Carpetas& carpetas) {
  auto es_carpeta = [](const fs::path& p) {
    std::error_code e;
    return fs::is_directory(p, e);  // follows links
  };
  if (auto d = carpetas.descargas(); d && es_carpeta(*d)) return d;
  if (auto perfil = carpetas.perfil()) {
    auto d = *perfil / "Downloads";
    if (es_carpeta(d)) return d;
  }
  return std::nullopt;
}

std::string no_se_pudo_guardar(std::string_view error) { return "No se pudo guardar: " + std::string(error); }

fs::path ruta_utf8(const fs::path& carpeta, const std::string& nombre) {
  return carpeta / fs::path(std::u8string(nombre.begin(), nombre.end()));
}

}  // namespace

Resultado<std::string> guardar_en_descargas(Carpetas& carpetas, GestorDeArchivos& gestor, std::string_view nombre,
                                            std::span<const std::uint8_t> contenido) {
  if (contenido.size() > tamano_maximo_del_archivo) return fallo("El archivo es demasiado grande.");
  auto seguro = nombre_seguro(nombre);
  if (!seguro) return fallo(seguro.error());
  const auto carpeta = carpeta_de_descargas(carpetas);
  if (!carpeta) return fallo("No se encontró la carpeta Descargas.");

  // Written whole first, then named: a name in Downloads never shows half a file, whenever we stop.
  auto archivo = ArchivoNuevo::escribir(*carpeta, contenido);
  if (!archivo) return fallo(no_se_pudo_guardar(archivo.error()));
  for (int n = 1; n <= ultimo_numero_de_copia; ++n) {
    std::string candidato = nombre_numerado(*seguro, n);
    const fs::path ruta = ruta_utf8(*carpeta, candidato);
    // Never replaces an existing entry, links included (never followed).
    auto nombrado = archivo->nombrar(ruta);
    if (!nombrado) return fallo(no_se_pudo_guardar(nombrado.error()));
    if (!*nombrado) continue;
    gestor.mostrar(ruta);
    return candidato;
  }
  return fallo("Ya hay demasiados archivos con ese nombre en Descargas.");
}

}  // namespace brevantix
