#include "plataforma/linux/ejecutable_propio.hpp"

#include <system_error>

namespace brevantix::linux_gtk {

Resultado<std::filesystem::path> ruta_del_ejecutable() {
  std::error_code error;
  auto ruta = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fallo("cannot find the program's executable: " + error.message());
  return ruta;
}

}  // namespace brevantix::linux_gtk
