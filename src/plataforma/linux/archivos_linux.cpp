#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plataforma/archivos.hpp"

namespace brevantix {
namespace {

std::string error_del_sistema(std::string_view que) {
  const int e = errno;
  return std::string(que) + ": " + std::strerror(e) + " (os error " + std::to_string(e) + ")";
}

}  // namespace

Hecho escribir_archivo_atomico(const std::filesystem::path& ruta, std::string_view contenido, std::filesystem::perms permisos) {
  std::string temporal = (ruta.parent_path() / ("." + ruta.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
  if (fd < 0) return fallo(error_del_sistema(ruta.parent_path().string()));
  // The system's text is taken before the clean-up calls can change errno.
  auto abandonar = [&](const std::string& que, bool cerrar) {
    auto texto = error_del_sistema(que);
    if (cerrar) ::close(fd);
    ::unlink(temporal.c_str());
    return fallo(texto);
  };
  for (std::size_t hecho = 0; hecho < contenido.size();) {
    const ssize_t n = ::write(fd, contenido.data() + hecho, contenido.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandonar("write " + temporal, true);
    hecho += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, static_cast<mode_t>(permisos) & 0777) != 0) return abandonar("chmod " + temporal, true);
  if (::fsync(fd) != 0) return abandonar("fsync " + temporal, true);
  if (::close(fd) != 0) return abandonar("close " + temporal, false);
  if (::rename(temporal.c_str(), ruta.c_str()) != 0) return abandonar("rename " + temporal + " to " + ruta.string(), false);
  // The rename itself reaches the disk with the directory.
  if (const int dir = ::open(ruta.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

Hecho anexar_a_archivo(const std::filesystem::path& ruta, std::string_view bytes) {
  const int fd = ::open(ruta.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fallo(error_del_sistema("open"));
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  const int error_de_escritura = errno;
  ::close(fd);
  if (n != static_cast<ssize_t>(bytes.size())) {
    errno = error_de_escritura;
    return fallo(error_del_sistema("write"));
  }
  return {};
}

}  // namespace brevantix
