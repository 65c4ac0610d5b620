#include "apoyo/proceso.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <stdexcept>

extern char** environ;

namespace brevantix::prueba {
namespace {

using Reloj = std::chrono::steady_clock;

std::vector<std::string> entorno_con(const CambiosDeEntorno& cambios) {
  std::vector<std::string> resultado;
  for (char** e = environ; *e; ++e) {
    std::string_view var(*e);
    if (!cambios.contains(std::string(var.substr(0, var.find('='))))) resultado.emplace_back(var);
  }
  for (const auto& [nombre, valor] : cambios) {
    if (valor) resultado.push_back(nombre + "=" + *valor);
  }
  return resultado;
}

std::vector<char*> punteros(std::vector<std::string>& textos) {
  std::vector<char*> p;
  for (auto& t : textos) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

struct Tubo {
  int fd[2] = {-1, -1};
  Tubo() {
    if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
  }
  ~Tubo() { cerrar(); }
  void cerrar() {
    for (int& f : fd) {
      if (f >= 0) close(f);
      f = -1;
    }
  }
  int soltar(int i) {
    int f = fd[i];
    fd[i] = -1;
    return f;
  }
};

// Starts the program (looked up on PATH) with the given ends as its standard streams (-1: /dev/null). In a
// process group of its own, killing the group also ends anything it started.
pid_t lanzar(const std::vector<std::string>& argumentos, const CambiosDeEntorno& cambios, int entrada, int salida,
             int errores, bool grupo_propio = true) {
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  auto asignar = [&](int fd, int destino, int modo) {
    if (fd >= 0) {
      posix_spawn_file_actions_adddup2(&acciones, fd, destino);
    } else {
      posix_spawn_file_actions_addopen(&acciones, destino, "/dev/null", modo, 0);
    }
  };
  asignar(entrada, 0, O_RDONLY);
  asignar(salida, 1, O_WRONLY);
  asignar(errores, 2, O_WRONLY);
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  if (grupo_propio) {
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&atributos, 0);
  }
  std::vector<std::string> args = argumentos;
  std::vector<std::string> entorno = entorno_con(cambios);
  auto argv = punteros(args);
  auto envp = punteros(entorno);
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, argv[0], &acciones, &atributos, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acciones);
  posix_spawnattr_destroy(&atributos);
  if (r != 0) throw std::runtime_error("cannot start " + argumentos[0] + ": " + std::strerror(r));
  return pid;
}

void terminar(pid_t pid) {
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

}  // namespace

Salida ejecutar(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno, const std::string& entrada,
                std::chrono::milliseconds limite) {
  const auto inicio = Reloj::now();
  Tubo t_entrada, t_salida, t_errores;
  const pid_t pid = lanzar(argumentos, entorno, t_entrada.fd[0], t_salida.fd[1], t_errores.fd[1]);
  close(t_entrada.soltar(0));
  close(t_salida.soltar(1));
  close(t_errores.soltar(1));
  int fd_entrada = t_entrada.soltar(1);
  fcntl(fd_entrada, F_SETFL, O_NONBLOCK);
  Salida s;
  std::size_t escrito = 0;
  if (entrada.empty()) {
    close(fd_entrada);
    fd_entrada = -1;
  }
  const auto fin = inicio + limite;
  while (t_salida.fd[0] >= 0 || t_errores.fd[0] >= 0) {
    const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count();
    if (queda <= 0) {
      s.a_tiempo = false;
      terminar(pid);
      break;
    }
    pollfd fds[3] = {{t_salida.fd[0], POLLIN, 0}, {t_errores.fd[0], POLLIN, 0}, {fd_entrada, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(queda)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? s.salida : s.errores).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EAGAIN) {
        close((i == 0 ? t_salida : t_errores).soltar(0));
      }
    }
    if (fd_entrada >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(fd_entrada, entrada.data() + escrito, entrada.size() - escrito);
      if (n > 0) escrito += static_cast<std::size_t>(n);
      if (n < 0 || escrito == entrada.size()) {
        close(fd_entrada);
        fd_entrada = -1;
      }
    }
  }
  if (fd_entrada >= 0) close(fd_entrada);
  int estado = 0;
  if (!s.a_tiempo) {
    waitpid(pid, &estado, 0);
  } else {
    // Output closed; give it the rest of the time limit to exit.
    while (waitpid(pid, &estado, WNOHANG) == 0) {
      if (Reloj::now() >= fin) {
        s.a_tiempo = false;
        terminar(pid);
        waitpid(pid, &estado, 0);
        break;
      }
      usleep(5000);
    }
  }
  s.estado = s.a_tiempo && WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  s.duracion = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio);
  return s;
}

ProcesoEnMarcha::ProcesoEnMarcha(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno,
                                 const std::optional<std::string>& entrada) {
  Tubo t_entrada, t_salida;
  pid_ = lanzar(argumentos, entorno, entrada ? t_entrada.fd[0] : -1, t_salida.fd[1], -1);
  salida_ = t_salida.soltar(0);
  if (entrada) {
    close(t_entrada.soltar(0));
    const int fd = t_entrada.soltar(1);
    // Short enough for the pipe's buffer: never blocks.
    if (write(fd, entrada->data(), entrada->size()) < 0) {
      // The program may already be gone; reading its output will tell.
    }
    close(fd);
  }
}

ProcesoEnMarcha::~ProcesoEnMarcha() {
  if (salida_ >= 0) close(salida_);
  if (pid_ > 0) {
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    int estado = 0;
    for (int i = 0; i < 200 && waitpid(pid_, &estado, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(pid_, &estado, WNOHANG) == 0) {
      terminar(pid_);
      waitpid(pid_, &estado, 0);
    }
  }
}

std::optional<std::string> ProcesoEnMarcha::leer_linea(std::chrono::seconds limite) {
  const auto fin = Reloj::now() + limite;
  while (true) {
    if (auto n = pendiente_.find('\n'); n != std::string::npos) {
      std::string linea = pendiente_.substr(0, n);
      pendiente_.erase(0, n + 1);
      return linea;
    }
    const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count();
    if (queda <= 0) return std::nullopt;
    pollfd fd{salida_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(queda)) <= 0) continue;
    char buffer[1024];
    const ssize_t n = read(salida_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pendiente_.append(buffer, static_cast<std::size_t>(n));
  }
}

namespace {

std::string leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

Proceso::Proceso(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno,
                 const std::filesystem::path& carpeta, const std::string& nombre)
    : ruta_salida_(carpeta / (nombre + ".out")), ruta_errores_(carpeta / (nombre + ".err")) {
  const int fo = open(ruta_salida_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int fe = open(ruta_errores_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fo < 0 || fe < 0) {
    if (fo >= 0) close(fo);
    if (fe >= 0) close(fe);
    throw std::runtime_error("cannot create the output files in " + carpeta.string());
  }
  try {
    // In the tests' own group: what the program starts must end on its own.
    pid_ = lanzar(argumentos, entorno, -1, fo, fe, false);
  } catch (...) {
    close(fo);
    close(fe);
    throw;
  }
  close(fo);
  close(fe);
}

Proceso::~Proceso() { terminar(); }

std::optional<int> Proceso::esperar(std::chrono::milliseconds espera) {
  if (estado_) return estado_;
  const auto limite = Reloj::now() + espera;
  while (true) {
    int estado = 0;
    const pid_t r = waitpid(pid_, &estado, WNOHANG);
    if (r == pid_) {
      estado_ = WIFEXITED(estado) ? WEXITSTATUS(estado) : WIFSIGNALED(estado) ? 128 + WTERMSIG(estado) : -1;
      return estado_;
    }
    if (r < 0 && errno != EINTR) {
      estado_ = -1;
      return estado_;
    }
    if (Reloj::now() >= limite) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Proceso::vivo() { return !esperar(std::chrono::milliseconds(0)); }

void Proceso::terminar() {
  if (pid_ <= 0 || estado_) return;
  kill(pid_, SIGTERM);
  if (esperar(std::chrono::seconds(5))) return;
  kill(pid_, SIGKILL);
  esperar(std::chrono::seconds(5));
}

std::string Proceso::salida() const { return leer(ruta_salida_); }
std::string Proceso::errores() const { return leer(ruta_errores_); }

}  // namespace brevantix::prueba
