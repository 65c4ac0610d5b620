#include "apoyo/portal/portal_de_prueba.hpp"

#include <gio/gio.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace brevantix::prueba {
namespace {

constexpr const char* nombre_del_doble = "org.freedesktop.impl.portal.desktop.brevantixprueba";
constexpr const char* escritorio_de_prueba = "brevantixprueba";

pid_t lanzar(const std::vector<std::string>& argumentos, const std::vector<std::pair<std::string, std::string>>& entorno) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& [k, v] : entorno) setenv(k.c_str(), v.c_str(), 1);
  // The frontend's notes about services this environment lacks (RealtimeKit) are not the test's output.
  if (const int nulo = open("/dev/null", O_WRONLY); nulo >= 0) {
    dup2(nulo, 1);
    dup2(nulo, 2);
  }
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

void terminar(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int estado = 0;
  waitpid(pid, &estado, 0);
  pid = -1;
}

bool esperar_a(const std::function<bool()>& hecho) {
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!hecho()) {
    if (std::chrono::steady_clock::now() > hasta) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

GVariant* llamar(GDBusConnection* bus, const char* destino, const char* ruta, const char* interfaz, const char* metodo,
                 GVariant* parametros) {
  return g_dbus_connection_call_sync(bus, destino, ruta, interfaz, metodo, parametros, nullptr,
                                     G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
}

bool tiene_dueno(GDBusConnection* bus, const char* nombre, pid_t pid) {
  GVariant* v = llamar(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetConnectionUnixProcessID", g_variant_new("(s)", nombre));
  if (!v) return false;
  guint32 suyo = 0;
  g_variant_get(v, "(u)", &suyo);
  g_variant_unref(v);
  return static_cast<pid_t>(suyo) == pid;
}

}  // namespace

PortalDePrueba::PortalDePrueba() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus_) {
    error_ = "no session bus";
    return;
  }
  std::string plantilla = (std::filesystem::temp_directory_path() / "portal-de-prueba-XXXXXX").string();
  if (!mkdtemp(plantilla.data())) {
    error_ = "no temporary folder";
    return;
  }
  carpeta_ = plantilla;
  std::ofstream(carpeta_ / (std::string(escritorio_de_prueba) + ".portal"))
      << "[portal]\nDBusName=" << nombre_del_doble
      << "\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=" << escritorio_de_prueba << "\n";

  doble_ = lanzar({"/usr/bin/python3", BREVANTIX_DOBLE_DEL_PORTAL, nombre_del_doble}, {});
  if (!esperar_a([&] { return tiene_dueno(bus_, nombre_del_doble, doble_); })) {
    error_ = "the backend double did not take its name";
    return;
  }
  frontal_ = lanzar({BREVANTIX_XDG_DESKTOP_PORTAL, "--replace"},
                    {{"XDG_DESKTOP_PORTAL_DIR", carpeta_.string()}, {"XDG_CURRENT_DESKTOP", escritorio_de_prueba}});
  const bool listo = esperar_a([&] {
    if (!tiene_dueno(bus_, "org.freedesktop.portal.Desktop", frontal_)) return false;
    GVariant* v = llamar(bus_, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", "org.freedesktop.portal.GlobalShortcuts", "version"));
    if (v) g_variant_unref(v);
    return v != nullptr;
  });
  if (!listo) error_ = "xdg-desktop-portal did not offer GlobalShortcuts through the double";
}

PortalDePrueba::~PortalDePrueba() {
  terminar(frontal_);
  terminar(doble_);
  if (bus_) g_object_unref(bus_);
  std::error_code e;
  if (!carpeta_.empty()) std::filesystem::remove_all(carpeta_, e);
}

void PortalDePrueba::controlar(const char* metodo, std::string_view argumento, bool con_argumento) {
  GVariant* parametros = con_argumento ? g_variant_new("(s)", std::string(argumento).c_str()) : nullptr;
  GVariant* v = llamar(bus_, nombre_del_doble, "/prueba", "com.quorvant.brevantix.DobleDeAtajos", metodo, parametros);
  if (v) g_variant_unref(v);
}

void PortalDePrueba::modo(std::string_view m) { controlar("Modo", m); }
void PortalDePrueba::soltar() { controlar("Soltar", {}, false); }
void PortalDePrueba::activar(std::string_view id) { controlar("Activar", id); }
void PortalDePrueba::desactivar(std::string_view id) { controlar("Desactivar", id); }
void PortalDePrueba::cambiar(const nlohmann::json& atajos) { controlar("Cambiar", atajos.dump()); }

nlohmann::json PortalDePrueba::llamadas() {
  GVariant* v = llamar(bus_, nombre_del_doble, "/prueba", "com.quorvant.brevantix.DobleDeAtajos", "Llamadas", nullptr);
  if (!v) return nlohmann::json::array();
  const char* texto = nullptr;
  g_variant_get(v, "(&s)", &texto);
  auto j = nlohmann::json::parse(texto);
  g_variant_unref(v);
  return j;
}

nlohmann::json PortalDePrueba::llamadas(std::string_view metodo) {
  nlohmann::json de_ese = nlohmann::json::array();
  for (auto& l : llamadas()) {
    if (l["metodo"] == metodo) de_ese.push_back(l);
  }
  return de_ese;
}

bool esperar_en_el_bucle(const std::function<bool()>& hecho) {
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!hecho() && std::chrono::steady_clock::now() < hasta) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return hecho();
}

}  // namespace brevantix::prueba
