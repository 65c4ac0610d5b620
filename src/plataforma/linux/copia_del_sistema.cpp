#include "plataforma/linux/copia_del_sistema.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace brevantix::linux_gtk {
namespace {

bool en_la_lista(const std::filesystem::path& lista, const std::string& ruta) {
  std::ifstream archivo(lista);
  for (std::string linea; std::getline(archivo, linea);) {
    if (linea == ruta) return true;
  }
  return false;
}

bool bajo(const std::filesystem::path& ruta, std::string_view carpeta) { return ruta.string().starts_with(carpeta); }

}  // namespace

bool copia_del_sistema(const std::filesystem::path& ejecutable, const std::filesystem::path& listas) {
  if (bajo(ejecutable, "/usr/") && !bajo(ejecutable, "/usr/local/")) return true;
  // Multi-arch packages name their list with the architecture.
  for (const char* lista : {"brevantix.list", "brevantix:amd64.list"}) {
    if (en_la_lista(listas / lista, ejecutable.string())) return true;
  }
  // The effective identity (this thread's), as the rename that installs would meet it.
  return ::faccessat(AT_FDCWD, ejecutable.parent_path().c_str(), W_OK, AT_EACCESS) != 0;
}

}  // namespace brevantix::linux_gtk
