#include "plataforma/gtk/instancia_unica_gtk.hpp"

#include <string>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/gtk/gtk_inicio.hpp"
#include "plataforma/servicios/entrega_de_arranque.hpp"

namespace brevantix::linux_gtk {
namespace {

// GApplication's object path for an application id.
std::string ruta_de_objeto(std::string_view id) {
  std::string ruta = "/";
  for (char c : id) ruta += c == '.' ? '/' : c == '-' ? '_' : c;
  return ruta;
}

// Asks the running copy to activate and waits until its handler has run (the reply comes after it).
bool entregar_por_el_bus(std::string_view id) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariantBuilder datos;
  g_variant_builder_init(&datos, G_VARIANT_TYPE_VARDICT);
  // Lets the running copy's window manager take the focus request as the user's.
  if (const char* arranque = g_getenv("DESKTOP_STARTUP_ID")) {
    g_variant_builder_add(&datos, "{sv}", "desktop-startup-id", g_variant_new_string(arranque));
  }
  const std::string nombre(id);
  GVariant* r = g_dbus_connection_call_sync(bus, nombre.c_str(), ruta_de_objeto(id).c_str(), "org.gtk.Application",
                                            "Activate", g_variant_new("(a{sv})", &datos), nullptr,
                                            G_DBUS_CALL_FLAGS_NONE, static_cast<int>(espera_de_entrega.count()), nullptr,
                                            &error);
  g_object_unref(bus);
  if (!r) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(r);
  return true;
}

}  // namespace

InstanciaUnicaGtk::~InstanciaUnicaGtk() {
  cerrojo_.reset();
  // The application object is left to the end of the process, which releases its bus name: GLib leaves
  // the bus only from inside g_application_run, and disposing it otherwise just logs a warning.
  if (aplicacion_) g_signal_handlers_disconnect_by_data(aplicacion_, &al_segundo_arranque_);
}

void InstanciaUnicaGtk::liberar() {
  cerrojo_.reset();
  if (!aplicacion_) return;
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(aplicacion_));
  const char* id = g_application_get_application_id(G_APPLICATION(aplicacion_));
  if (!bus || !id) return;
  // Synchronous: once the bus has answered, a new copy can own the name.
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                            "ReleaseName", g_variant_new("(s)", id), G_VARIANT_TYPE("(u)"),
                                            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (r) g_variant_unref(r);
  g_clear_error(&error);
}

Resultado<Papel> InstanciaUnicaGtk::iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) {
  const std::string id(identificador);
  if (!g_application_id_is_valid(id.c_str())) return fallo("invalid application identifier: " + id);
  // GtkApplication's start-up opens the display and would end the process without one.
  if (auto h = iniciar_gtk(); !h) return fallo(h.error());

  al_segundo_arranque_ = std::move(al_segundo_arranque);
  aplicacion_ = gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  // This copy never activates itself, so every activation is a later start handing over.
  g_signal_connect(aplicacion_, "activate", G_CALLBACK(+[](GApplication*, gpointer datos) {
                     auto& llamada = *static_cast<std::function<void()>*>(datos);
                     if (llamada) con_barrera("a second start", llamada);
                   }),
                   &al_segundo_arranque_);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(aplicacion_), nullptr, &error)) {
    // Registering fails when another process owns the name but does not answer on it (a copy still
    // starting): go on as an ordinary copy, as when the running copy cannot be reached.
    g_clear_error(&error);
    return Papel::primera;
  }

  if (g_application_get_is_remote(G_APPLICATION(aplicacion_))) {
    if (entregar_por_el_bus(id)) return Papel::entregada;
    // The running copy owns the name but could not be reached: go on as an ordinary copy.
    return Papel::primera;
  }
  if (g_application_get_dbus_connection(G_APPLICATION(aplicacion_)) != nullptr) return Papel::primera;

  // No session bus: GApplication went on as a non-unique application.
  auto cerrojo = CerrojoDeInstancia::tomar(id, [this] {
    if (al_segundo_arranque_) al_segundo_arranque_();
  });
  if (!cerrojo) return fallo(cerrojo.error());
  if (cerrojo->entregada) return Papel::entregada;
  cerrojo_ = std::move(cerrojo->cerrojo);
  return Papel::primera;
}

}  // namespace brevantix::linux_gtk
