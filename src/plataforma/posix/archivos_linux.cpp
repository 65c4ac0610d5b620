#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/archivos_comunes.hpp"
#include "plataforma/posix/error_del_sistema_posix.hpp"

namespace brevantix {
namespace {

using posix::error_del_sistema;

std::string error_del_sistema_solo() { return posix::texto_de_error(errno); }

}  // namespace

Resultado<std::string> leer_archivo(const std::filesystem::path& ruta, std::size_t limite) {
  // Non-blocking, so that opening a FIFO put in the file's place does not wait for a writer; the type
  // is then checked on what was opened.
  const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fallo(error_del_sistema("open " + ruta.string()));
  struct stat datos {};
  if (::fstat(fd, &datos) != 0) {
    auto texto = error_del_sistema("stat " + ruta.string());
    ::close(fd);
    return fallo(texto);
  }
  if (!S_ISREG(datos.st_mode)) {
    ::close(fd);
    return fallo(ruta.string() + " is not a regular file");
  }
  auto contenido = leer_hasta_el_limite(
      ruta.string(), static_cast<std::uint64_t>(std::max<off_t>(datos.st_size, 0)), limite,
      [&](char* destino, std::size_t cuantos) -> Resultado<std::size_t> {
        for (;;) {
          const ssize_t n = ::read(fd, destino, cuantos);
          if (n >= 0) return static_cast<std::size_t>(n);
          if (errno != EINTR) return fallo(error_del_sistema("read " + ruta.string()));
        }
      });
  ::close(fd);
  return contenido;
}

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

ArchivoNuevo::~ArchivoNuevo() {
  if (descriptor_ >= 0) ::close(static_cast<int>(descriptor_));
  if (!temporal_.empty()) ::unlink(temporal_.c_str());
}

Resultado<ArchivoNuevo> ArchivoNuevo::escribir(const std::filesystem::path& carpeta, std::span<const std::uint8_t> contenido) {
  // A file with no name at all: if we are killed before it is named, the system frees it.
  int fd = ::open(carpeta.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  std::filesystem::path temporal;
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string plantilla = (carpeta / ".brevantix-nuevo.XXXXXX").string();
    fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd >= 0) {
      temporal = plantilla;
      ::fchmod(fd, 0644);
    }
  }
  if (fd < 0) return fallo(error_del_sistema_solo());
  ArchivoNuevo archivo(fd, std::move(temporal));
  for (std::size_t hecho = 0; hecho < contenido.size();) {
    const ssize_t n = ::write(fd, contenido.data() + hecho, contenido.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fallo(error_del_sistema_solo());
    hecho += static_cast<std::size_t>(n);
  }
  return archivo;
}

Resultado<bool> ArchivoNuevo::nombrar(const std::filesystem::path& ruta) {
  if (nombrado_) return fallo("the file already has a name");
  int hecho;
  if (temporal_.empty()) {
    const std::string propio = "/proc/self/fd/" + std::to_string(descriptor_);
    hecho = ::linkat(AT_FDCWD, propio.c_str(), AT_FDCWD, ruta.c_str(), AT_SYMLINK_FOLLOW);
  } else {
    hecho = ::link(temporal_.c_str(), ruta.c_str());
  }
  if (hecho != 0) {
    if (errno == EEXIST) return false;
    return fallo(error_del_sistema_solo());
  }
  nombrado_ = true;
  return true;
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
