#include "plataforma/linux/instalador_linux.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plataforma/archivos.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr std::string_view lead = "could not install the update: ";

std::string del_sistema(std::string_view que) {
  const int e = errno;
  return std::string(lead) + std::string(que) + ": " + std::strerror(e) + " (os error " + std::to_string(e) + ")";
}

}  // namespace

InstaladorLinux::InstaladorLinux(Resultado<std::filesystem::path> ejecutable) : ejecutable_(std::move(ejecutable)) {}

Hecho InstaladorLinux::instalar(std::string_view actualizacion) {
  if (!ejecutable_) return fallo(std::string(lead) + ejecutable_.error());
  // A build for another system would leave a program that cannot start.
  if (!actualizacion.starts_with("\x7f" "ELF")) return fallo(std::string(lead) + "it is not a Linux executable");
  const std::filesystem::path& destino = *ejecutable_;

  struct stat actual {};
  if (::stat(destino.c_str(), &actual) != 0) return fallo(del_sistema(destino.string()));

  // Same directory, same mode, renamed into place: the running program keeps its open copy.
  if (auto hecho = escribir_archivo_atomico(destino, actualizacion, static_cast<std::filesystem::perms>(actual.st_mode & 0777));
      !hecho) {
    return fallo(std::string(lead) + hecho.error());
  }
  return {};
}

}  // namespace brevantix::linux_gtk
