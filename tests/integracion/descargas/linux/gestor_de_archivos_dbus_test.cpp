// Showing a saved file over the session bus, with a stand-in file manager owning FileManager1.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/linux/gestor_de_archivos_dbus.hpp"

namespace brevantix {
namespace {

using linux_gtk::GestorDeArchivosDbus;

using namespace std::chrono_literals;

constexpr const char* interfaz = R"(<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
</interface></node>)";

// Owns org.freedesktop.FileManager1 on its own connection; calls are handled when `atender` runs.
class GestorFalso {
 public:
  // GDBus delivers calls for a registered object in the context that was thread-default at
  // registration, so `contexto_` is pushed before that step and popped at the end. Without the
  // push, `atender` would iterate a context that gets no calls.
  GestorFalso() : contexto_(g_main_context_new()) {
    g_main_context_push_thread_default(contexto_);
    gchar* direccion = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (direccion) {
      conexion_ = g_dbus_connection_new_for_address_sync(
          direccion,
          GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                               G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      g_free(direccion);
    }
    if (conexion_) {
      GDBusNodeInfo* nodo = g_dbus_node_info_new_for_xml(interfaz, nullptr);
      static const GDBusInterfaceVTable tabla = {&GestorFalso::llamada, nullptr, nullptr, {}};
      // The object is registered before the name is requested, so a caller that finds the name
      // owned also finds the object.
      g_dbus_connection_register_object(conexion_, "/org/freedesktop/FileManager1", nodo->interfaces[0], &tabla,
                                        this, nullptr, nullptr);
      g_dbus_node_info_unref(nodo);
      GVariant* r = g_dbus_connection_call_sync(conexion_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (r) {
        guint32 respuesta = 0;
        g_variant_get(r, "(u)", &respuesta);
        // Any other answer, or no connection at all, leaves this false, and the tests stop at
        // their `listo()` check.
        listo_ = respuesta == 1;  // primary owner
        g_variant_unref(r);
      }
    }
    g_main_context_pop_thread_default(contexto_);
  }
  // Closing the connection makes the bus drop the name, which leaves it free for a test that needs
  // no file manager present.
  ~GestorFalso() {
    if (conexion_) {
      g_dbus_connection_close_sync(conexion_, nullptr, nullptr);
      g_object_unref(conexion_);
    }
    g_main_context_unref(contexto_);
  }

  bool listo() const { return listo_; }

  // Handles incoming calls until one has arrived or the time is up.
  void atender(std::chrono::milliseconds tiempo) {
    const auto fin = std::chrono::steady_clock::now() + tiempo;
    while (uris.empty() && std::chrono::steady_clock::now() < fin) {
      // The iteration does not block, so the deadline is checked again even if no call comes; the
      // short sleep keeps the loop from spinning.
      if (!g_main_context_iteration(contexto_, FALSE)) std::this_thread::sleep_for(5ms);
    }
  }

  std::vector<std::string> uris;
  // Differs from the empty string a test expects, so that check cannot pass unless a call really
  // arrived.
  std::string arranque = "(sin llamada)";
  bool respuesta_esperada = true;  // whether the last call's sender waits for an answer

 private:
  static void llamada(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* metodo,
                      GVariant* parametros, GDBusMethodInvocation* invocacion, gpointer datos) {
    auto* yo = static_cast<GestorFalso*>(datos);
    if (g_strcmp0(metodo, "ShowItems") == 0) {
      GVariantIter* lista = nullptr;
      const gchar* id = nullptr;
      // `&s` lends strings owned by `parametros`, so they are copied into the fields; the iterator
      // is ours to free.
      g_variant_get(parametros, "(as&s)", &lista, &id);
      for (const gchar* uri = nullptr; g_variant_iter_next(lista, "&s", &uri);) yo->uris.emplace_back(uri);
      g_variant_iter_free(lista);
      yo->arranque = id;
      yo->respuesta_esperada = (g_dbus_message_get_flags(g_dbus_method_invocation_get_message(invocacion)) &
                                G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED) == 0;
    }
    // Ends the invocation and gives up its reference; null fits a method with no output arguments.
    g_dbus_method_invocation_return_value(invocacion, nullptr);
  }

  GMainContext* contexto_;
  GDBusConnection* conexion_ = nullptr;
  bool listo_ = false;
};

class GestorDbus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "needs a session bus: run inside scripts/entorno-de-prueba or dbus-run-session";
  }
  dobles::CarpetasDoble temporal;
};

TEST_F(GestorDbus, PideAlGestorDeArchivosQueMuestreElArchivo) {
  GestorFalso falso;
  ASSERT_TRUE(falso.listo());
  const auto archivo = *temporal.carpeta_de_descargas / "Año 1.csv";
  GestorDeArchivosDbus gestor;
  gestor.mostrar(archivo);
  falso.atender(30s);
  // In UTF-8 `ñ` is the bytes C3 B1 and the space is 20, hence `A%C3%B1o%201.csv`. The folder is
  // compared unescaped, so its path must hold only characters that need no escaping.
  EXPECT_EQ(falso.uris, std::vector<std::string>{"file://" + temporal.carpeta_de_descargas->string() + "/A%C3%B1o%201.csv"});
  EXPECT_EQ(falso.arranque, "");
}

TEST_F(GestorDbus, SinGestorDeArchivosNoEsperaNiFalla) {
  GestorDeArchivosDbus gestor;
  gestor.mostrar(*temporal.carpeta_de_descargas / "a.csv");

  // The bus is still usable afterwards: a stand-in that appears later gets the next request. It answers
  // only once `atender` runs, after `mostrar` has returned, and the call says nobody waits for the answer.
  GestorFalso falso;
  ASSERT_TRUE(falso.listo());
  gestor.mostrar(*temporal.carpeta_de_descargas / "b.csv");
  falso.atender(30s);
  // Exactly one entry: the earlier request for `a.csv` must not turn up late.
  EXPECT_EQ(falso.uris, std::vector<std::string>{"file://" + temporal.carpeta_de_descargas->string() + "/b.csv"});
  EXPECT_FALSE(falso.respuesta_esperada);
}

}  // namespace
}  // namespace brevantix
