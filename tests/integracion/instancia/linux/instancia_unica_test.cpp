// One running copy per user, with and without a session bus. The copies are this test binary started
// again in the role of the program (see `papel_de_copia` below), so each is a process of its own.
#include <gio/gio.h>
#include <glib-unix.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "plataforma/gtk/instancia_unica_gtk.hpp"
#include "plataforma/posix/cerrojo_de_instancia.hpp"

extern char** environ;

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

constexpr const char* variable_de_copia = "BREVANTIX_PRUEBA_COPIA";

// The copy: "primera" or "entregada" on standard output, then (the first copy) one line per later start,
// until its standard input closes.
int ejecutar_copia(const char* id) {
  linux_gtk::InstanciaUnicaGtk instancia;
  GMainLoop* bucle = g_main_loop_new(nullptr, FALSE);
  auto papel = instancia.iniciar(id, [] {
    std::printf("segundo arranque\n");
    std::fflush(stdout);
  });
  if (!papel) {
    std::printf("fallo: %s\n", papel.error().c_str());
    return 2;
  }
  std::printf(*papel == Papel::entregada ? "entregada\n" : "primera\n");
  std::fflush(stdout);
  if (*papel == Papel::entregada) return 0;
  g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), [](gint, GIOCondition, gpointer b) {
    g_main_loop_quit(static_cast<GMainLoop*>(b));
    return G_SOURCE_REMOVE;
  }, bucle);
  g_main_loop_run(bucle);
  return 0;
}

// Runs before the tests: a process started as a copy plays the copy and never reaches them.
[[maybe_unused]] const int papel_de_copia = [] {
  if (const char* id = std::getenv(variable_de_copia)) std::_Exit(ejecutar_copia(id));
  return 0;
}();

struct Copia {
  pid_t pid = -1;
  int entrada = -1;  // its standard input; closing it ends a first copy
  int salida = -1;   // its standard output

  // The next line it prints, or "" when none comes in time.
  std::string linea(std::chrono::milliseconds espera = 20s) {
    std::string l;
    char c;
    while (true) {
      pollfd p{salida, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(espera.count())) <= 0) return l;
      if (::read(salida, &c, 1) != 1 || c == '\n') return l;
      l += c;
    }
  }
  int terminar() {
    if (entrada >= 0) ::close(entrada);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    ::close(salida);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  }
};

// Starts a copy with these environment changes (an empty value removes the variable).
Copia lanzar(const std::string& id, const std::map<std::string, std::string>& cambios) {
  std::vector<std::string> entorno;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (!cambios.contains(v.substr(0, v.find('=')))) entorno.push_back(v);
  }
  for (const auto& [k, v] : cambios) {
    if (!v.empty()) entorno.push_back(k + "=" + v);
  }
  entorno.push_back(std::string(variable_de_copia) + "=" + id);
  std::vector<char*> punteros;
  for (auto& v : entorno) punteros.push_back(v.data());
  punteros.push_back(nullptr);

  int a_copia[2], de_copia[2];
  EXPECT_EQ(::pipe2(a_copia, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(de_copia, O_CLOEXEC), 0);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, a_copia[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&acciones, de_copia[1], STDOUT_FILENO);
  Copia c;
  char programa[] = "/proc/self/exe";
  char* argumentos[] = {programa, nullptr};
  EXPECT_EQ(::posix_spawn(&c.pid, programa, &acciones, nullptr, argumentos, punteros.data()), 0);
  posix_spawn_file_actions_destroy(&acciones);
  ::close(a_copia[0]);
  ::close(de_copia[1]);
  c.entrada = a_copia[1];
  c.salida = de_copia[0];
  return c;
}

std::string id_unico() {
  static int n = 0;
  return "com.quorvant.brevantix.prueba_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
}

struct Modo {
  const char* nombre;
  bool con_bus;
};
void PrintTo(const Modo& m, std::ostream* os) { *os << m.nombre; }

class InstanciaUnica : public ::testing::TestWithParam<Modo> {
 protected:
  void SetUp() override {
    if (GetParam().con_bus) {
      ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "needs a session bus (scripts/entorno-de-prueba)";
    } else {
      char plantilla[] = "/tmp/brevantix-instancia-XXXXXX";
      ASSERT_NE(::mkdtemp(plantilla), nullptr);
      directorio_ = plantilla;
      cambios_ = {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", directorio_}};
    }
  }
  void TearDown() override {
    if (!directorio_.empty()) std::filesystem::remove_all(directorio_);
  }
  std::string directorio_;
  std::map<std::string, std::string> cambios_;
};

TEST_P(InstanciaUnica, UnSegundoArranqueEntregaYTermina) {
  const std::string id = id_unico();
  Copia primera = lanzar(id, cambios_);
  ASSERT_EQ(primera.linea(), "primera");
  for (int vez = 0; vez < 2; ++vez) {
    Copia segunda = lanzar(id, cambios_);
    EXPECT_EQ(segunda.linea(), "entregada");
    EXPECT_EQ(segunda.terminar(), 0);
    // The later copy ends only after the running one has handled its start.
    EXPECT_EQ(primera.linea(0ms), "segundo arranque");
  }
  EXPECT_EQ(primera.terminar(), 0);
  // Once the first copy has ended, a new start runs on its own.
  Copia otra = lanzar(id, cambios_);
  EXPECT_EQ(otra.linea(), "primera");
  EXPECT_EQ(otra.terminar(), 0);
}

// The lock is held (or the bus name owned) by something that never answers: the new copy goes on as an
// ordinary copy rather than waiting or failing.
TEST_P(InstanciaUnica, SiLaCopiaQueCorreNoResponde) {
  const std::string id = id_unico();
  int cerrojo = -1;
  GDBusConnection* bus = nullptr;
  if (GetParam().con_bus) {
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(bus);
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", id.c_str(), 4u),
                                              nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    ASSERT_TRUE(r);
    g_variant_unref(r);
  } else {
    cerrojo = ::open((directorio_ + "/" + id + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(cerrojo, 0);
    ASSERT_EQ(::flock(cerrojo, LOCK_EX | LOCK_NB), 0);
  }
  Copia copia = lanzar(id, cambios_);
  EXPECT_EQ(copia.linea(), "primera");
  EXPECT_EQ(copia.terminar(), 0);
  if (bus) {
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", id.c_str()),
                                              nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (r) g_variant_unref(r);
    g_object_unref(bus);
  }
  if (cerrojo >= 0) ::close(cerrojo);
}

INSTANTIATE_TEST_SUITE_P(Modos, InstanciaUnica, ::testing::Values(Modo{"con_bus", true}, Modo{"sin_bus", false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
}  // namespace brevantix::prueba
