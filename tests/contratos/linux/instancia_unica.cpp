// GtkApplication on the session bus, and the lock file and socket without one, under the same contract as
// the double. The other copies are this program started again for the copy's role.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "contratos/instancia_unica_contrato.hpp"

#include <gtk/gtk.h>

#include "apoyo/carpeta_temporal.hpp"
#include "plataforma/gtk/instancia_unica_gtk.hpp"

extern char** environ;

namespace brevantix::contrato {

// A process started as a copy plays it and never reaches the tests.
[[maybe_unused]] const int papel_de_copia = [] {
  if (const char* id = std::getenv(variable_de_copia)) {
    linux_gtk::InstanciaUnicaGtk copia;
    std::_Exit(salida_de(copia.iniciar(id, {})));
  }
  return 0;
}();

struct InstanciaUnicaGtk {
  linux_gtk::InstanciaUnicaGtk primera;

  InstanciaUnica& servicio() { return primera; }
  // The test's thread runs the main loop.
  std::thread::id hilo_ui = std::this_thread::get_id();
  bool en_hilo_ui() { return std::this_thread::get_id() == hilo_ui; }
  Resultado<Papel> otra_copia(const std::string& id) {
    setenv(variable_de_copia, id.c_str(), 1);
    pid_t pid = -1;
    char programa[] = "/proc/self/exe";
    char* argumentos[] = {programa, nullptr};
    const int lanzada = posix_spawn(&pid, programa, nullptr, nullptr, argumentos, environ);
    unsetenv(variable_de_copia);
    if (lanzada != 0) return fallo("could not start another copy");
    // This copy's UI runs meanwhile: the hand-over is handled there.
    int estado = 0;
    for (const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(30);;) {
      if (waitpid(pid, &estado, WNOHANG) == pid) break;
      if (std::chrono::steady_clock::now() > hasta) {
        kill(pid, SIGKILL);
        waitpid(pid, &estado, 0);
        return fallo("the other copy did not end");
      }
      if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return papel_de_salida(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1);
  }
};

// Without a session bus: a lock file and a socket in the runtime folder, for this copy and the ones it starts.
struct SinBus {
  prueba::CarpetaTemporal carpeta;
  std::optional<std::string> bus;
  std::optional<std::string> tiempo_de_ejecucion;
  SinBus() {
    if (const char* b = std::getenv("DBUS_SESSION_BUS_ADDRESS")) bus = b;
    if (const char* t = std::getenv("XDG_RUNTIME_DIR")) tiempo_de_ejecucion = t;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", carpeta.ruta().c_str(), 1);
  }
  ~SinBus() {
    if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
    if (tiempo_de_ejecucion) setenv("XDG_RUNTIME_DIR", tiempo_de_ejecucion->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
};
struct InstanciaUnicaSinBus : SinBus, InstanciaUnicaGtk {};

using Instancias = ::testing::Types<InstanciaUnicaGtk, InstanciaUnicaSinBus>;
INSTANTIATE_TYPED_TEST_SUITE_P(instancia, ContratoDeInstanciaUnica, Instancias);

}  // namespace brevantix::contrato
