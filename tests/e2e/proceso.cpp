#include "proceso.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace brevantix::e2e {
namespace {

std::vector<std::string> entorno_con(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    variables[v.substr(0, v.find('='))] = v;
  }
  for (const auto& v : extra) {
    if (v.find('=') == std::string::npos) {
      variables.erase(v);
    } else {
      variables[v.substr(0, v.find('='))] = v;
    }
  }
  std::vector<std::string> lista;
  for (auto& [_, v] : variables) lista.push_back(v);
  return lista;
}

std::vector<char*> punteros(std::vector<std::string>& textos) {
  std::vector<char*> p;
  for (auto& t : textos) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

std::string leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int traducir(int estado) {
  if (WIFEXITED(estado)) return WEXITSTATUS(estado);
  if (WIFSIGNALED(estado)) return 128 + WTERMSIG(estado);
  return -1;
}

pid_t lanzar(std::vector<std::string> argv, std::vector<std::string> entorno, int fd_salida, int fd_errores) {
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, fd_salida, 1);
  posix_spawn_file_actions_adddup2(&acciones, fd_errores, 2);
  auto a = punteros(argv);
  auto e = punteros(entorno);
  pid_t pid = -1;
  const int r = posix_spawn(&pid, a[0], &acciones, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(r));
  return pid;
}

}  // namespace

Proceso::Proceso(const std::vector<std::string>& argv, const std::vector<std::string>& entorno_extra,
                 const std::filesystem::path& carpeta, const std::string& nombre)
    : ruta_salida_(carpeta / (nombre + ".out")), ruta_errores_(carpeta / (nombre + ".err")) {
  const int fo = open(ruta_salida_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int fe = open(ruta_errores_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fo < 0 || fe < 0) throw std::runtime_error("cannot create the output files in " + carpeta.string());
  try {
    pid_ = lanzar(argv, entorno_con(entorno_extra), fo, fe);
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
  const auto limite = std::chrono::steady_clock::now() + espera;
  while (true) {
    int estado = 0;
    const pid_t r = waitpid(pid_, &estado, WNOHANG);
    if (r == pid_) {
      estado_ = traducir(estado);
      return estado_;
    }
    if (r < 0 && errno != EINTR) {
      estado_ = -1;
      return estado_;
    }
    if (std::chrono::steady_clock::now() >= limite) return std::nullopt;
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

Ejecucion ejecutar(const std::vector<std::string>& argv, std::chrono::milliseconds espera) {
  int tubo[2];
  if (pipe2(tubo, O_CLOEXEC) != 0) return {};
  const int nulo = open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<std::string> args = argv;
  // Tools are found on PATH.
  if (args[0].find('/') == std::string::npos) args.insert(args.begin(), "/usr/bin/env");
  pid_t pid = -1;
  try {
    pid = lanzar(args, entorno_con({}), tubo[1], nulo);
  } catch (...) {
    close(tubo[0]);
    close(tubo[1]);
    close(nulo);
    return {};
  }
  close(tubo[1]);
  close(nulo);
  Ejecucion e;
  const auto limite = std::chrono::steady_clock::now() + espera;
  fcntl(tubo[0], F_SETFL, O_NONBLOCK);
  char buf[4096];
  int estado = 0;
  const auto drenar = [&] {
    ssize_t n = 0;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) e.salida.append(buf, static_cast<std::size_t>(n));
  };
  while (waitpid(pid, &estado, WNOHANG) != pid) {
    drenar();
    if (std::chrono::steady_clock::now() >= limite) {
      kill(pid, SIGKILL);
      waitpid(pid, &estado, 0);
      close(tubo[0]);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  drenar();
  close(tubo[0]);
  e.estado = traducir(estado);
  return e;
}

}  // namespace brevantix::e2e
