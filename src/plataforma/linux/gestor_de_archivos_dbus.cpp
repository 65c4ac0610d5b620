#include "plataforma/linux/gestor_de_archivos_dbus.hpp"

#include <gio/gio.h>

namespace brevantix::linux_gtk {

GestorDeArchivosDbus::~GestorDeArchivosDbus() {
  if (!bus_) return;
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
}

GDBusConnection* GestorDeArchivosDbus::bus() {
  std::lock_guard cerrojo(m_);
  if (!bus_) bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);  // none: try again next time
  return bus_;
}

void GestorDeArchivosDbus::mostrar(const std::filesystem::path& archivo) {
  std::error_code e;
  const auto absoluta = std::filesystem::absolute(archivo, e);
  if (e) return;
  gchar* uri = g_filename_to_uri(absoluta.c_str(), nullptr, nullptr);
  if (!uri) return;
  if (GDBusConnection* conexion = bus()) {
    const gchar* uris[] = {uri, nullptr};
    // No callback: the message goes out flagged as expecting no reply, and nothing waits for one.
    g_dbus_connection_call(conexion, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  g_free(uri);
}

}  // namespace brevantix::linux_gtk
