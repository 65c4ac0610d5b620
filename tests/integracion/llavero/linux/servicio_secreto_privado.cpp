/*
 * Gives a test its own D-Bus bus, and on it either a Secret Service name that never answers or a
 * real gnome-keyring daemon with its own home folders. The bus comes first, since its address is
 * known only once it has started and everything else connects through that. The keyring's daemon
 * can then be stopped, restarted, locked and unlocked while the bus and the stored data stay in
 * place, so clients keep their connection. Each step checks the state it promises and throws when
 * it is not reached, so a test does not go on against a half-ready service.
 */
#include "integracion/llavero/linux/servicio_secreto_privado.hpp"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace brevantix::prueba {
namespace {

constexpr const char* coleccion_login = "/org/freedesktop/secrets/collection/login";

// Names the bus by address, so the test process's own session bus is never asked. A failed call
// does not throw: it shows only in the returned status and texts, which callers must check.
Salida preguntar_al_bus(const std::string& direccion, const std::vector<std::string>& llamada) {
  std::vector<std::string> args = {"dbus-send", "--bus=" + direccion, "--print-reply"};
  args.insert(args.end(), llamada.begin(), llamada.end());
  return ejecutar(args, {}, {}, std::chrono::seconds(10));
}

}  // namespace

// The service files listed are the only ones this bus can start on demand. With an empty list no
// service folder is configured, so a call to a name nobody owns fails instead of launching a
// daemon.
BusPrivado::BusPrivado(const std::vector<std::string>& archivos_de_servicio) {
  const std::string servicios = dir_.ruta().string() + "/servicios";
  std::filesystem::create_directory(servicios);
  for (const auto& archivo : archivos_de_servicio) {
    std::filesystem::copy_file(archivo, servicios + "/" + std::filesystem::path(archivo).filename().string());
  }
  const std::string config = dir_.ruta().string() + "/bus.conf";
  // The stream is a temporary: the file is flushed and closed at the end of this statement, before
  // the daemon reads it.
  std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << dir_.ruta().string() << R"(</listen>
)" << (archivos_de_servicio.empty() ? "" : "  <servicedir>" + servicios + "</servicedir>\n") << R"(
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
  // Without forking, the process held in daemon_ is the bus itself. It gets no environment
  // changes, so a prompter it activates inherits the test's display.
  daemon_.emplace(std::vector<std::string>{"dbus-daemon", "--nofork", "--config-file=" + config, "--print-address=1"},
                  CambiosDeEntorno{}, std::nullopt);
  // The configuration names only a folder, and the daemon picks the socket in it, so the address
  // must be read back. The line also shows that the bus is listening.
  auto linea = daemon_->leer_linea(std::chrono::seconds(10));
  if (!linea || linea->empty()) throw std::runtime_error("dbus-daemon gave no address");
  direccion_ = *linea;
}

// The filter goes in before the name is requested, so no call sent to the name can get past it.
ServicioSecretoMudo::ServicioSecretoMudo(const std::string& direccion) {
  GError* error = nullptr;
  auto* conexion = g_dbus_connection_new_for_address_sync(
      direccion.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!conexion) {
    std::string texto = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot connect to the private bus: " + texto);
  }
  conexion_ = conexion;
  // Every call that reaches it is dropped unanswered; replies to its own calls still come in.
  g_dbus_connection_add_filter(
      conexion,
      [](GDBusConnection*, GDBusMessage* mensaje, gboolean entrante, gpointer) -> GDBusMessage* {
        // The filter owns the message it is handed: dropping one means releasing it and returning
        // null. GDBus then sends no error reply either, so the caller is left waiting.
        if (entrante && g_dbus_message_get_message_type(mensaje) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
          g_object_unref(mensaje);
          return nullptr;
        }
        return mensaje;
      },
      nullptr, nullptr);
  GVariant* r = g_dbus_connection_call_sync(conexion, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "RequestName",
                                            g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
                                            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  // Zero is no valid reply code, so a failed call and a refused name both end in the throw below.
  guint32 respuesta = 0;
  if (r) {
    g_variant_get(r, "(u)", &respuesta);
    g_variant_unref(r);
  }
  if (error) g_error_free(error);
  if (respuesta != 1 /* primary owner */) {
    // A constructor that throws gets no destructor call, so the connection is released here.
    g_object_unref(conexion);
    throw std::runtime_error("could not own org.freedesktop.secrets on the private bus");
  }
}

ServicioSecretoMudo::~ServicioSecretoMudo() {
  auto* conexion = static_cast<GDBusConnection*>(conexion_);
  g_dbus_connection_close_sync(conexion, nullptr, nullptr);
  g_object_unref(conexion);
}

GnomeKeyringPrivado::GnomeKeyringPrivado(const std::string& contrasena)
    : bus_({"/usr/share/dbus-1/services/org.gnome.keyring.SystemPrompter.service"}), contrasena_(contrasena) {
  const std::string casa = casa_.ruta().string();
  for (const char* d : {"/datos", "/config", "/run"}) std::filesystem::create_directory(casa + d);
  chmod((casa + "/run").c_str(), 0700);
  arrancar(true);
}

// The argument decides only whether the daemon is unlocked. The wait goes by contrasena_ instead:
// after a restart without unlocking, the login collection is still on disk and must be back as the
// default, though locked.
void GnomeKeyringPrivado::arrancar(bool con_contrasena) {
  std::vector<std::string> orden = {"gnome-keyring-daemon", "--foreground", "--components=secrets"};
  if (con_contrasena) orden.emplace_back("--unlock");
  daemon_.emplace(orden, entorno(), con_contrasena ? std::optional(contrasena_) : std::nullopt);
  // Ready when it owns the name and, given a password once, has the login collection as the default.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The limit is checked between rounds, and each query has 10 seconds of its own, so a failure
  // can come well after 15.
  while (std::chrono::steady_clock::now() < fin) {
    auto dueno = preguntar_al_bus(direccion(), {"--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
    if (dueno.salida.find("boolean true") != std::string::npos) {
      // With an empty password there is no login collection to wait for, and owning the name is
      // enough.
      if (contrasena_.empty()) return;
      auto alias = preguntar_al_bus(direccion(), {"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                  "org.freedesktop.Secret.Service.ReadAlias", "string:default"});
      if (alias.salida.find(coleccion_login) != std::string::npos) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("gnome-keyring-daemon did not come up on the private bus");
}

void GnomeKeyringPrivado::reiniciar() {
  // The old daemon must be gone first, or the new one could find the name still taken. Both use
  // the same folders, so stored entries survive.
  daemon_.reset();
  arrancar(true);
}

void GnomeKeyringPrivado::reiniciar_sin_desbloquear() {
  daemon_.reset();  // waits for it to exit, and the bus drops its name with it
  arrancar(false);
  auto r = preguntar_al_bus(direccion(), {"--dest=org.freedesktop.secrets", coleccion_login,
                                          "org.freedesktop.DBus.Properties.Get",
                                          "string:org.freedesktop.Secret.Collection", "string:Locked"});
  // A failed query lacks this text too, so it also counts as not locked.
  if (r.salida.find("boolean true") == std::string::npos) {
    throw std::runtime_error("the login collection is not locked after a restart: " + r.salida + r.errores);
  }
}

void GnomeKeyringPrivado::desbloquear() {
  GError* e = nullptr;
  // Copies the message before freeing the error, and always throws, so the code after a failed
  // call never runs with a null result.
  auto fallar = [&](const std::string& paso) {
    std::string texto = paso + ": " + (e ? e->message : "");
    if (e) g_error_free(e);
    throw std::runtime_error(texto);
  };
  // Its own connection: the session opened to hand over the password ends when it closes.
  GDBusConnection* conexion = g_dbus_connection_new_for_address_sync(
      direccion().c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e);
  if (!conexion) fallar("cannot connect to the private bus");
  // A "plain" session agrees on no key, so the password bytes can be passed as they are.
  GVariant* abierta = g_dbus_connection_call_sync(
      conexion, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
      g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, 10000,
      nullptr, &e);
  if (!abierta) {
    g_object_unref(conexion);
    fallar("OpenSession");
  }
  const gchar* sesion = nullptr;
  GVariant* salida = nullptr;
  // sesion points into abierta, which must therefore live until the unlock call has been made;
  // salida is a reference of its own.
  g_variant_get(abierta, "(v&o)", &salida, &sesion);
  auto bytes = [](const std::string& t) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, t.data(), t.size(), 1);
  };
  // gnome-keyring's own call for unlocking with the password, what its PAM module does at login.
  GVariant* r = g_dbus_connection_call_sync(
      conexion, "org.freedesktop.secrets", "/org/freedesktop/secrets",
      "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
      g_variant_new("(o(o@ay@ays))", coleccion_login, sesion, bytes(""), bytes(contrasena_), "text/plain"),
      G_VARIANT_TYPE("()"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &e);
  g_variant_unref(salida);
  g_variant_unref(abierta);
  // Closed before the result is checked, so success and failure release the same things. No error
  // is collected here, which leaves e as the unlock call set it.
  g_dbus_connection_close_sync(conexion, nullptr, nullptr);
  g_object_unref(conexion);
  if (!r) fallar("UnlockWithMasterPassword");
  g_variant_unref(r);
}

// The daemon and the programs under test take the same set, so both meet on the private bus.
CambiosDeEntorno GnomeKeyringPrivado::entorno() const {
  const std::string casa = casa_.ruta().string();
  return {{"DBUS_SESSION_BUS_ADDRESS", direccion()},
          {"HOME", casa},
          {"XDG_DATA_HOME", casa + "/datos"},
          {"XDG_CONFIG_HOME", casa + "/config"},
          {"XDG_RUNTIME_DIR", casa + "/run"},
          {"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt}};
}

void GnomeKeyringPrivado::bloquear_coleccion_por_omision() {
  auto r = preguntar_al_bus(direccion(), {"--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                          "org.freedesktop.Secret.Service.Lock",
                                          std::string("array:objpath:") + coleccion_login});
  // Lock answers with the objects it locked at once, plus a prompt path if it needs one. Finding
  // the collection in the reply shows it is locked now, not waiting on a prompt.
  if (r.estado != 0 || r.salida.find(coleccion_login) == std::string::npos) {
    throw std::runtime_error("could not lock the login collection: " + r.salida + r.errores);
  }
}

}  // namespace brevantix::prueba
