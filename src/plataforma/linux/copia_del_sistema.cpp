#include "plataforma/linux/copia_del_sistema.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace brevantix::linux_gtk {
namespace {

bool bajo(const std::filesystem::path& ruta, const std::filesystem::path& carpeta) {
  return ruta.string().starts_with((carpeta / "").string());
}

}  // namespace

bool copia_del_sistema(const std::filesystem::path& ejecutable, const std::filesystem::path& raiz) {
  if (bajo(ejecutable, raiz / "usr") && !bajo(ejecutable, raiz / "usr" / "local")) return true;
  // The effective identity (this thread's), as the rename that installs would meet it.
  return ::faccessat(AT_FDCWD, ejecutable.parent_path().c_str(), W_OK, AT_EACCESS) != 0;
}

}  // namespace brevantix::linux_gtk
