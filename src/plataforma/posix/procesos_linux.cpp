#include "plataforma/posix/procesos_linux.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

#include "plataforma/posix/ejecutable_propio_linux.hpp"
#include "plataforma/posix/error_del_sistema_posix.hpp"

extern char** environ;

namespace brevantix::linux_gtk {
namespace {

class HijoLinux final : public ProcesoHijo {
 public:
  HijoLinux(pid_t pid, int lectura) : pid_(pid), lectura_(lectura) {}

  ~HijoLinux() override {
    // Never leave a child running or a zombie behind.
    matar();
    esperar();
    ::close(lectura_);
  }

  Resultado<std::size_t> leer(std::span<char> destino) override {
    for (;;) {
      const ssize_t n = ::read(lectura_, destino.data(), destino.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return fallo(posix::texto_de_error(errno));
    }
  }

  void matar() override {
    std::lock_guard cerrojo(estado_);
    // Once reaped, the number may belong to someone else.
    if (!recogido_) ::kill(-pid_, SIGKILL);
  }

  void esperar() override {
    {
      std::lock_guard cerrojo(estado_);
      if (recogido_) return;
    }
    // Wait without reaping, so that `matar` stays possible from another thread meanwhile.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    std::lock_guard cerrojo(estado_);
    if (recogido_) return;
    int estado = 0;
    while (::waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
    }
    recogido_ = true;
  }

 private:
  const pid_t pid_;
  const int lectura_;
  std::mutex estado_;
  bool recogido_ = false;
};

}  // namespace

Resultado<std::unique_ptr<ProcesoHijo>> ProcesosLinux::lanzar(const std::filesystem::path& programa,
                                                              std::span<const std::string> argumentos) {
  // Never a search of PATH: a program named by a relative path could be anyone's.
  if (!programa.is_absolute()) return fallo("not an absolute path: " + programa.string());
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return fallo(posix::texto_de_error(errno));

  posix_spawn_file_actions_t acciones;
  posix_spawnattr_t atributos;
  posix_spawn_file_actions_init(&acciones);
  posix_spawnattr_init(&atributos);
  posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Whatever some library opened without close-on-exec stays with us all the same.
  posix_spawn_file_actions_addclosefrom_np(&acciones, STDERR_FILENO + 1);
  posix_spawnattr_setpgroup(&atributos, 0);
  // A clean signal state: our threads may block or ignore signals the child relies on.
  sigset_t ninguna, todas;
  sigemptyset(&ninguna);
  sigfillset(&todas);
  posix_spawnattr_setsigmask(&atributos, &ninguna);
  posix_spawnattr_setsigdefault(&atributos, &todas);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const std::string ruta = programa.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ruta.c_str()));
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, ruta.c_str(), &acciones, &atributos, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  posix_spawnattr_destroy(&atributos);
  ::close(tubo[1]);
  if (error != 0) {
    ::close(tubo[0]);
    return fallo(posix::texto_de_error(error));
  }
  return std::make_unique<HijoLinux>(pid, tubo[0]);
}

Resultado<OrdenDelEquipo> ProcesosLinux::orden_del_equipo() {
  auto programa = programa_propio("brevantix-equipo");
  if (!programa) return fallo(programa.error());
  return OrdenDelEquipo{std::move(*programa), {}};
}

Resultado<std::filesystem::path> ProcesosLinux::programa_propio(std::string_view nombre) {
  auto propio = ruta_del_ejecutable();
  if (!propio) return fallo(propio.error());
  return ruta_del_ayudante(*propio, nombre);
}

}  // namespace brevantix::linux_gtk
