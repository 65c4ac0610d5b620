#include "plataforma/posix/reinicio_linux.hpp"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <glib.h>

#include <sstream>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/posix/error_del_sistema_posix.hpp"

namespace brevantix::linux_gtk {

ReinicioLinux::ReinicioLinux(Resultado<std::filesystem::path> ejecutable, std::vector<std::string> argumentos)
    : ejecutable_(std::move(ejecutable)), argumentos_(std::move(argumentos)) {}

std::string ReinicioLinux::reiniciar() const {
  if (!ejecutable_) return "could not restart: " + ejecutable_.error();
  std::vector<char*> argv;
  for (const auto& a : argumentos_) argv.push_back(const_cast<char*>(a.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(ejecutable_->c_str()));
  argv.push_back(nullptr);
  // The new program must not inherit our connections (display, bus, web processes) or files.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < ::sysconf(_SC_OPEN_MAX); ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  ::execv(ejecutable_->c_str(), argv.data());
  return posix::error_del_sistema("could not restart " + ejecutable_->string());
}

void recoger_hijos_heredados() {
  // Children of threads that no longer exist belong to the main thread after an exec.
  std::istringstream hijos(leer_archivo("/proc/self/task/" + std::to_string(::getpid()) + "/children").value_or(""));
  for (GPid hijo; hijos >> hijo;) {
    g_child_watch_add(hijo, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
  }
}

}  // namespace brevantix::linux_gtk
