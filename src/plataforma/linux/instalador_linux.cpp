#include "plataforma/linux/instalador_linux.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

  std::string temporal = (destino.parent_path() / ("." + destino.filename().string() + ".update.XXXXXX")).string();
  const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
  if (fd < 0) return fallo(del_sistema(destino.parent_path().string()));
  auto abandonar = [&](std::string_view que) {
    auto texto = del_sistema(que);
    ::close(fd);
    ::unlink(temporal.c_str());
    return fallo(texto);
  };
  for (std::size_t escritos = 0; escritos < actualizacion.size();) {
    const ssize_t n = ::write(fd, actualizacion.data() + escritos, actualizacion.size() - escritos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandonar("write " + temporal);
    escritos += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, actual.st_mode & 0777) != 0) return abandonar("chmod " + temporal);
  if (::fsync(fd) != 0) return abandonar("fsync " + temporal);
  if (::close(fd) != 0) {
    auto texto = del_sistema("close " + temporal);
    ::unlink(temporal.c_str());
    return fallo(texto);
  }
  if (::rename(temporal.c_str(), destino.c_str()) != 0) {
    auto texto = del_sistema("rename " + temporal + " to " + destino.string());
    ::unlink(temporal.c_str());
    return fallo(texto);
  }
  // The rename itself reaches the disk with the directory.
  if (const int dir = ::open(destino.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace brevantix::linux_gtk
