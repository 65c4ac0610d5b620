#include "plataforma/posix/cerrojo_de_instancia.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/posix/error_del_sistema_posix.hpp"
#include "plataforma/servicios/entrega_de_arranque.hpp"

namespace brevantix::linux_gtk {
namespace {

using posix::error_del_sistema;

// A directory only this user can use: owned by us, not reachable by others.
bool es_privado(const std::filesystem::path& d) {
  struct stat s {};
  return ::lstat(d.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == ::getuid() && (s.st_mode & 077) == 0;
}

Resultado<sockaddr_un> direccion(const std::filesystem::path& ruta) {
  sockaddr_un d{};
  d.sun_family = AF_UNIX;
  if (ruta.native().size() >= sizeof(d.sun_path)) return fallo("socket path too long: " + ruta.string());
  std::memcpy(d.sun_path, ruta.c_str(), ruta.native().size() + 1);
  return d;
}

// A connected stream socket, each call ended by its deadline.
class CanalDeSocket final : public CanalDeEntrega {
 public:
  explicit CanalDeSocket(int fd) : fd_(fd) {}

  Hecho escribir(std::string_view bytes, Instante hasta) override {
    while (!bytes.empty()) {
      if (auto listo = esperar(POLLOUT, hasta); !listo) return listo;
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return fallo(posix::texto_de_error(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }

  Hecho leer(std::string& leido, Instante hasta) override {
    for (;;) {
      if (auto listo = esperar(POLLIN, hasta); !listo) return listo;
      char buf[256];
      const ssize_t n = ::recv(fd_, buf, sizeof(buf), MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) return fallo(posix::texto_de_error(errno));
      if (n == 0) return fallo(std::string(entrega_cerrada));
      leido.append(buf, static_cast<std::size_t>(n));
      return {};
    }
  }

 private:
  Hecho esperar(short eventos, Instante hasta) {
    for (;;) {
      const auto queda = std::chrono::ceil<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
      if (queda.count() <= 0) return fallo(std::string(entrega_sin_respuesta));
      pollfd p{fd_, eventos, 0};
      const int r = ::poll(&p, 1, static_cast<int>(queda.count()));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return fallo(posix::texto_de_error(errno));
      if (r > 0) return {};
    }
  }

  int fd_;
};

// The later copy: connect and hand over. False when the holder cannot be reached or does not confirm.
bool entregar(const std::filesystem::path& ruta, std::chrono::milliseconds espera) {
  auto d = direccion(ruta);
  if (!d) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool hecho = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&*d), sizeof(*d)) == 0) {
    CanalDeSocket canal(fd);
    hecho = entregar_arranque(canal, espera).has_value();
  }
  ::close(fd);
  return hecho;
}

// One accepted hand-over, read without blocking the UI thread, and dropped when no whole message came in
// time.
struct Conexion {
  int fd;
  std::shared_ptr<std::function<void()>> al_segundo_arranque;
  LecturaDeEntrega lectura;
  unsigned lector = 0;
  unsigned plazo = 0;

  ~Conexion() {
    if (lector) g_source_remove(lector);
    if (plazo) g_source_remove(plazo);
    ::close(fd);
  }
};

gboolean al_leer(gint fd, GIOCondition, gpointer datos) {
  auto* c = static_cast<Conexion*>(datos);
  char buf[256];
  const ssize_t n = ::recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
  const auto estado = n > 0 ? c->lectura.anadir(std::string_view(buf, static_cast<std::size_t>(n)))
                            : LecturaDeEntrega::Estado::invalida;
  if (estado == LecturaDeEntrega::Estado::incompleta) return G_SOURCE_CONTINUE;
  if (estado == LecturaDeEntrega::Estado::completa) {
    // The acknowledgement goes only once the callback has run: the later copy waits for it.
    if (*c->al_segundo_arranque) con_barrera("a second start", *c->al_segundo_arranque);
    const auto acuse = acuse_de_entrega();
    (void)::send(fd, acuse.data(), acuse.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  c->lector = 0;  // this source ends as it returns
  delete c;
  return G_SOURCE_REMOVE;
}

gboolean al_agotar_plazo(gpointer datos) {
  auto* c = static_cast<Conexion*>(datos);
  c->plazo = 0;
  delete c;
  return G_SOURCE_REMOVE;
}

}  // namespace

Resultado<std::filesystem::path> CerrojoDeInstancia::directorio() {
  if (const char* r = g_getenv("XDG_RUNTIME_DIR"); r && *r && es_privado(r)) return std::filesystem::path(r);
  // Fallback: a private directory of ours under the temporary directory.
  const std::filesystem::path d =
      std::filesystem::path(g_get_tmp_dir()) / ("brevantix-" + std::to_string(::getuid()));
  if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return fallo(error_del_sistema("cannot create " + d.string()));
  if (!es_privado(d)) return fallo(d.string() + " is not a private directory of this user");
  return d;
}

Resultado<CerrojoDeInstancia::Toma> CerrojoDeInstancia::tomar(const std::string& id,
                                                                    std::function<void()> al_segundo_arranque,
                                                                    std::chrono::milliseconds espera) {
  auto dir = directorio();
  if (!dir) return fallo(dir.error());
  const std::filesystem::path ruta_cerrojo = *dir / (id + ".lock");
  const std::filesystem::path ruta_socket = *dir / (id + ".sock");

  const int cerrojo = ::open(ruta_cerrojo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (cerrojo < 0) return fallo(error_del_sistema("cannot open " + ruta_cerrojo.string()));
  if (::flock(cerrojo, LOCK_EX | LOCK_NB) != 0) {
    const bool ocupado = errno == EWOULDBLOCK;
    ::close(cerrojo);
    if (!ocupado) return fallo(error_del_sistema("cannot lock " + ruta_cerrojo.string()));
    Toma r;
    r.entregada = entregar(ruta_socket, espera);
    return r;  // not handed over: an ordinary copy
  }

  std::unique_ptr<CerrojoDeInstancia> c(new CerrojoDeInstancia());
  c->cerrojo_ = cerrojo;
  c->socket_ = ruta_socket;
  c->al_segundo_arranque_ = std::make_shared<std::function<void()>>(std::move(al_segundo_arranque));
  auto d = direccion(ruta_socket);
  if (!d) return fallo(d.error());
  ::unlink(ruta_socket.c_str());  // left by a copy that ended without cleaning up; we hold the lock now
  c->escucha_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (c->escucha_ < 0) return fallo(error_del_sistema("cannot create the instance socket"));
  if (::bind(c->escucha_, reinterpret_cast<sockaddr*>(&*d), sizeof(*d)) != 0 || ::listen(c->escucha_, 8) != 0) {
    return fallo(error_del_sistema("cannot listen on " + ruta_socket.string()));
  }
  c->fuente_ = g_unix_fd_add(
      c->escucha_, G_IO_IN,
      [](gint escucha, GIOCondition, gpointer datos) -> gboolean {
        auto* yo = static_cast<CerrojoDeInstancia*>(datos);
        const int fd = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return G_SOURCE_CONTINUE;
        // Only this user's processes may hand over (the directory is private too).
        ucred credenciales{};
        socklen_t largo = sizeof(credenciales);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credenciales, &largo) != 0 || credenciales.uid != ::getuid()) {
          ::close(fd);
          return G_SOURCE_CONTINUE;
        }
        auto* c = new Conexion{fd, yo->al_segundo_arranque_, {}};
        c->lector = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), al_leer, c);
        c->plazo = g_timeout_add(static_cast<guint>(espera_de_entrega.count()), al_agotar_plazo, c);
        return G_SOURCE_CONTINUE;
      },
      c.get());
  Toma r;
  r.cerrojo = std::move(c);
  return r;
}

CerrojoDeInstancia::~CerrojoDeInstancia() {
  if (fuente_) g_source_remove(fuente_);
  if (escucha_ >= 0) {
    ::close(escucha_);
    ::unlink(socket_.c_str());
  }
  if (cerrojo_ >= 0) ::close(cerrojo_);  // releases the lock
}

}  // namespace brevantix::linux_gtk
