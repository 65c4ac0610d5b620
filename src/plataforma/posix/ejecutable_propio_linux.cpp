#include "plataforma/posix/ejecutable_propio_linux.hpp"

#include <unistd.h>

#include <string>
#include <system_error>

namespace brevantix::linux_gtk {
namespace {

bool es_ejecutable(const std::filesystem::path& ruta) {
  std::error_code e;
  return std::filesystem::is_regular_file(ruta, e) && ::access(ruta.c_str(), X_OK) == 0;
}

}  // namespace

Resultado<std::filesystem::path> ruta_del_ejecutable() {
  std::error_code error;
  auto ruta = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fallo("cannot find the program's executable: " + error.message());
  return ruta;
}

Resultado<std::filesystem::path> ruta_del_ayudante(const std::filesystem::path& ejecutable, std::string_view nombre) {
  const auto carpeta = ejecutable.parent_path();
  const auto junto = carpeta / nombre;
  if (es_ejecutable(junto)) return junto;
  const auto instalado = carpeta.parent_path() / "lib" / "brevantix" / nombre;
  if (es_ejecutable(instalado)) return instalado;
  return fallo(std::string(nombre) + " is neither beside " + ejecutable.string() + " nor in " +
               instalado.parent_path().string());
}

}  // namespace brevantix::linux_gtk
