#include "descargas/guardar.hpp"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "descargas/nombre_seguro.hpp"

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

std::string no_se_pudo_guardar(int error) {
  return "No se pudo guardar: " + std::system_category().message(error) + " (os error " + std::to_string(error) +
         ")";
}

fs::path ruta_utf8(const fs::path& carpeta, const std::string& nombre) {
  return carpeta / fs::path(std::u8string(nombre.begin(), nombre.end()));
}

// Writes everything and closes the file; the errno of the first failure otherwise.
std::optional<int> escribir_y_cerrar(std::FILE* archivo, std::span<const std::uint8_t> contenido) {
  std::optional<int> error;
  if (!contenido.empty() && std::fwrite(contenido.data(), 1, contenido.size(), archivo) != contenido.size()) {
    error = errno;
  }
  if (std::fclose(archivo) != 0 && !error) error = errno;
  return error;
}

}  // namespace

Resultado<std::string> guardar_en_descargas(Carpetas& carpetas, GestorDeArchivos& gestor, std::string_view nombre,
                                            std::span<const std::uint8_t> contenido) {
  if (contenido.size() > tamano_maximo_de_descarga) return fallo("El archivo es demasiado grande.");
  auto seguro = nombre_seguro(nombre);
  if (!seguro) return fallo(seguro.error());
  const auto carpeta = carpeta_de_descargas(carpetas);
  if (!carpeta) return fallo("No se encontró la carpeta Descargas.");

  for (int n = 1; n <= ultimo_numero_de_copia; ++n) {
    std::string candidato = nombre_numerado(*seguro, n);
    const fs::path ruta = ruta_utf8(*carpeta, candidato);
    // "x": create only, failing with EEXIST on any existing entry, links included (never followed).
    std::FILE* archivo = std::fopen(ruta.string().c_str(), "wbx");
    if (!archivo) {
      const int error = errno;
      if (error == EEXIST) continue;
      return fallo(no_se_pudo_guardar(error));
    }
    std::setvbuf(archivo, nullptr, _IONBF, 0);  // large writes go straight to the file
    if (auto error = escribir_y_cerrar(archivo, contenido)) return fallo(no_se_pudo_guardar(*error));
    gestor.mostrar(ruta);
    return candidato;
  }
  return fallo("Ya hay demasiados archivos con ese nombre en Descargas.");
}

}  // namespace brevantix
