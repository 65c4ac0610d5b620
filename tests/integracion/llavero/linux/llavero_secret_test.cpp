// The Linux credential store against the real Secret Service: the shared gnome-keyring of the test session,
// and private buses for the cases it cannot show.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "apoyo/carpeta_temporal.hpp"
#include "apoyo/proceso.hpp"
#include "integracion/llavero/linux/servicio_secreto_privado.hpp"
#include "llavero/comandos_de_clave.hpp"
#include "plataforma/linux/llavero_secret.hpp"

namespace brevantix {
namespace {

using prueba::ejecutar;
using prueba::Salida;

constexpr const char* esquema = "com.quorvant.brevantix.Credencial";

// Tests run in parallel on one keyring: each uses a service name of its own instead of "Brevantix".
class LlaveroConOtroServicio final : public Llavero {
 public:
  LlaveroConOtroServicio(Llavero& real, std::string servicio) : real_(real), servicio_(std::move(servicio)) {}
  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view servicio,
                                                                std::string_view cuenta) override {
    EXPECT_EQ(servicio, "Brevantix");
    return real_.abrir(servicio_, cuenta);
  }

 private:
  Llavero& real_;
  std::string servicio_;
};

struct LlaveroSecretReal : ::testing::Test {
  LlaveroSecret real;
  const std::string servicio = "Brevantix prueba " + std::to_string(getpid()) + " " +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
  LlaveroConOtroServicio llavero{real, servicio};

  void TearDown() override { ejecutar({"secret-tool", "clear", "service", servicio}); }

  std::unique_ptr<EntradaDelLlavero> entrada(const std::string& cuenta = "acceso") {
    auto e = real.abrir(servicio, cuenta);
    EXPECT_TRUE(e) << e.error().descripcion;
    return std::move(*e);
  }
  // Another process's view of the entry.
  Salida secret_tool(const std::string& orden, const std::string& entrada = {}) {
    return ejecutar({"secret-tool", orden, "service", servicio, "account", "acceso"}, {}, entrada);
  }
  Salida items() {
    return ejecutar({"secret-tool", "search", "--all", "service", servicio, "account", "acceso"});
  }
  void guardar_desde_fuera(const std::string& secreto) {
    auto r = ejecutar({"secret-tool", "store", "--label=fuera", "service", servicio, "account", "acceso",
                       "xdg:schema", esquema},
                      {}, secreto);
    ASSERT_EQ(r.estado, 0) << r.errores;
  }
};

int contar(const std::string& texto, const std::string& trozo) {
  int n = 0;
  for (auto p = texto.find(trozo); p != std::string::npos; p = texto.find(trozo, p + 1)) ++n;
  return n;
}

TEST_F(LlaveroSecretReal, IdaYVuelta_UnaSolaEntradaQueOtroProcesoEncuentra) {
  struct Caso {
    std::string email;
    std::string clave;
    std::string guardado;
  };
  for (const auto& [email, clave, guardado] : std::vector<Caso>{
           {"a@b.c", "x", R"({"email":"a@b.c","clave":"x"})"},
           {"ana@b.c", "co\"mi\"llas \\ barra", R"({"email":"ana@b.c","clave":"co\"mi\"llas \\ barra"})"},
           {"línea@b.c", "una\notra\r\n", R"({"email":"línea@b.c","clave":"una\notra\r\n"})"},
           {"jösé@b.c", "contraseña 😀", R"({"email":"jösé@b.c","clave":"contraseña 😀"})"},
       }) {
    ASSERT_EQ(guardar_clave(llavero, email, clave), JsonOrdenado(nullptr));
    JsonOrdenado esperado = {{"email", email}, {"clave", clave}};
    EXPECT_EQ(leer_clave(llavero).dump(), esperado.dump());
    EXPECT_EQ(secret_tool("lookup").salida, guardado);
    // Replaced, not added: still one item, with the label and schema every build uses.
    auto lista = items();
    EXPECT_EQ(contar(lista.salida, "[/"), 1) << lista.salida;
    const std::string todo = lista.salida + lista.errores;
    EXPECT_NE(todo.find("label = Brevantix: acceso"), std::string::npos) << todo;
    EXPECT_NE(todo.find(std::string("schema = ") + esquema), std::string::npos) << todo;
  }
}

TEST_F(LlaveroSecretReal, EntradaEscritaPorOtroProceso) {
  guardar_desde_fuera(R"(["fuera@b.c","clave de fuera"])");
  EXPECT_EQ(leer_clave(llavero).dump(), R"({"email":"fuera@b.c","clave":"clave de fuera"})");
  for (const std::string inservible : {"no es json", R"({"email":"fuera@b.c"})"}) {
    guardar_desde_fuera(inservible);
    EXPECT_EQ(leer_clave(llavero), nullptr) << inservible;
  }
  // Bytes that are not UTF-8 read as unusable, not as text.
  guardar_desde_fuera("\xff\xfe{");
  auto leido = entrada()->leer();
  ASSERT_FALSE(leido);
  EXPECT_EQ(leido.error().tipo, TipoDeFalloDelLlavero::datos_inservibles);
}

TEST_F(LlaveroSecretReal, SinEntradaYBorrarDosVeces) {
  auto e = entrada();
  EXPECT_EQ(e->leer().error().tipo, TipoDeFalloDelLlavero::sin_entrada);
  EXPECT_EQ(e->borrar().error().tipo, TipoDeFalloDelLlavero::sin_entrada);
  EXPECT_EQ(leer_clave(llavero), nullptr);

  ASSERT_EQ(guardar_clave(llavero, "a@b.c", "x"), JsonOrdenado(nullptr));
  EXPECT_EQ(olvidar_clave(llavero), JsonOrdenado(nullptr));
  EXPECT_EQ(olvidar_clave(llavero), JsonOrdenado(nullptr));
  EXPECT_EQ(leer_clave(llavero), nullptr);
  EXPECT_EQ(contar(items().salida, "[/"), 0);
  EXPECT_EQ(e->borrar().error().tipo, TipoDeFalloDelLlavero::sin_entrada);
}

TEST_F(LlaveroSecretReal, CuentasDistintasSonEntradasDistintas) {
  ASSERT_TRUE(entrada("acceso")->fijar("uno"));
  ASSERT_TRUE(entrada("atajos")->fijar("dos"));
  EXPECT_EQ(entrada("acceso")->leer(), "uno");
  EXPECT_EQ(entrada("atajos")->leer(), "dos");
  ASSERT_TRUE(entrada("atajos")->borrar());
  EXPECT_EQ(entrada("acceso")->leer(), "uno");
}

// `{"email":"a@b.c","clave":""}` is 28 units: a 1253-character password makes a 1281-unit record.
TEST_F(LlaveroSecretReal, DemasiadoLargo_LoAnteriorSigueLeyendose) {
  ASSERT_EQ(guardar_clave(llavero, "a@b.c", "previa"), JsonOrdenado(nullptr));
  EXPECT_EQ(guardar_clave(llavero, "a@b.c", std::string(1253, 'z')),
            fallo("el llavero no lo aceptó: Attribute 'password encoded as UTF-16' is longer than platform limit "
                  "of 2560 chars"));
  EXPECT_EQ(leer_clave(llavero).dump(), R"({"email":"a@b.c","clave":"previa"})");
  ASSERT_EQ(guardar_clave(llavero, "a@b.c", std::string(1252, 'z')), JsonOrdenado(nullptr));
  EXPECT_EQ(leer_clave(llavero)["clave"], std::string(1252, 'z'));
}

// The session bus connection, held as the program's application object holds it. GLib shares one
// connection per process and closes it when nobody holds it any more, and the daemon ends a client's
// sessions with its connection: only a connection that stays up shows what an operation leaves open.
struct BusDeSesion {
  GDBusConnection* conexion = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ~BusDeSesion() {
    if (conexion) g_object_unref(conexion);
  }

  // Sessions the keyring daemon holds open, for every client: the children of its session folder.
  std::set<std::string> sesiones_abiertas() const {
    GError* e = nullptr;
    GVariant* r = g_dbus_connection_call_sync(conexion, "org.freedesktop.secrets", "/org/freedesktop/secrets/session",
                                              "org.freedesktop.DBus.Introspectable", "Introspect", nullptr,
                                              G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &e);
    if (!r) {
      ADD_FAILURE() << e->message;
      g_error_free(e);
      return {};
    }
    const gchar* xml = nullptr;
    g_variant_get(r, "(&s)", &xml);
    GDBusNodeInfo* nodo = g_dbus_node_info_new_for_xml(xml, &e);
    g_variant_unref(r);
    if (!nodo) {
      ADD_FAILURE() << e->message;
      g_error_free(e);
      return {};
    }
    std::set<std::string> nombres;
    for (auto** hijo = nodo->nodes; hijo && *hijo; ++hijo) nombres.insert((*hijo)->path);
    g_dbus_node_info_unref(nodo);
    return nombres;
  }
};

// The daemon keeps a little for every session a client ever opened, closed or not: a stream's worth of
// reads must not open one each. One session serves the store's whole life and is closed when it goes.
TEST_F(LlaveroSecretReal, UnaSesionParaTodaLaVidaDelLlavero) {
  BusDeSesion bus;
  ASSERT_NE(bus.conexion, nullptr);
  const auto antes = bus.sesiones_abiertas();
  {
    LlaveroSecret propio;
    LlaveroConOtroServicio llavero_propio{propio, servicio};
    ASSERT_EQ(guardar_clave(llavero_propio, "a@b.c", "primera"), JsonOrdenado(nullptr));
    const auto con_la_nuestra = bus.sesiones_abiertas();
    ASSERT_EQ(con_la_nuestra.size(), antes.size() + 1);
    for (int i = 0; i < 50; ++i) {
      ASSERT_EQ(guardar_clave(llavero_propio, "a@b.c", "clave " + std::to_string(i)), JsonOrdenado(nullptr));
      ASSERT_EQ(leer_clave(llavero_propio)["clave"], "clave " + std::to_string(i));
      ASSERT_EQ(olvidar_clave(llavero_propio), JsonOrdenado(nullptr));
      ASSERT_EQ(leer_clave(llavero_propio), nullptr);
    }
    EXPECT_EQ(bus.sesiones_abiertas(), con_la_nuestra);
  }
  EXPECT_EQ(bus.sesiones_abiertas(), antes);
}

// The cases below run the store in a process of its own, pointed at another bus. A time limit well under
// the D-Bus reply timeout (25 s) tells an answer from a wait for a prompt or a reply that never comes.
constexpr auto limite = std::chrono::seconds(10);

struct Respuesta {
  std::string estado;  // "hecho" or "fallo <kind>"
  std::string texto;   // the secret read, or the failure's description
};

Respuesta sonda(const prueba::CambiosDeEntorno& entorno, const std::string& operacion,
                const std::string& secreto = {}) {
  auto r = ejecutar({BREVANTIX_SONDA_DEL_LLAVERO, "Brevantix prueba", "acceso", operacion}, entorno, secreto, limite);
  EXPECT_TRUE(r.a_tiempo) << operacion << " did not answer within " << limite.count() << " s";
  EXPECT_EQ(r.estado, 0) << r.errores;
  const auto n = r.salida.find('\n');
  return {r.salida.substr(0, n), n == std::string::npos ? "" : r.salida.substr(n + 1)};
}

void esperar_sin_acceso(const prueba::CambiosDeEntorno& entorno, const std::string& detalle) {
  for (const std::string operacion : {"fijar", "leer", "borrar"}) {
    auto r = sonda(entorno, operacion, "secreto");
    EXPECT_EQ(r.estado, "fallo sin_acceso") << operacion << ": " << r.texto;
    EXPECT_TRUE(r.texto.starts_with("Couldn't access platform secure storage: ")) << r.texto;
    EXPECT_NE(r.texto.find(detalle), std::string::npos) << r.texto;
  }
}

TEST(LlaveroSecretSinServicio, BusSinNadieQueLoOfrezca) {
  prueba::BusPrivado bus;
  esperar_sin_acceso({{"DBUS_SESSION_BUS_ADDRESS", bus.direccion()}}, "org.freedesktop.secrets");
}

TEST(LlaveroSecretSinServicio, SinBus) {
  prueba::CarpetaTemporal dir;
  esperar_sin_acceso({{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.ruta().string() + "/no-hay-bus"}}, "");
  esperar_sin_acceso({{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                      {"DISPLAY", std::nullopt},
                      {"XDG_RUNTIME_DIR", dir.ruta().string()}},
                     "");
}

// A Secret Service that owns its name and never answers costs a few seconds, not D-Bus's 25, and then
// a failure.
TEST(LlaveroSecretSinServicio, UnServicioQueNuncaContestaFallaEnPocosSegundos) {
  prueba::BusPrivado bus;
  prueba::ServicioSecretoMudo mudo(bus.direccion());
  for (const std::string operacion : {"fijar", "leer", "borrar"}) {
    auto r = sonda({{"DBUS_SESSION_BUS_ADDRESS", bus.direccion()}}, operacion, "secreto");
    EXPECT_EQ(r.estado, "fallo almacen") << operacion << ": " << r.texto;
    EXPECT_EQ(r.texto, "Platform secure storage failure: the Secret Service did not answer within 3 seconds");
  }
}

// A locked keyring, or one without a default collection, would need a password prompt: refused at once,
// never waited on. The private keyring's bus can show the real prompter on the test display, where it
// would wait for ever.
constexpr const char* sin_pantalla = "needs the test environment's display, where a prompt would wait";

// What was refused while locked is all still there once unlocked: nothing written, nothing deleted.
void esperar_intacto(prueba::GnomeKeyringPrivado& keyring, const std::string& guardado) {
  keyring.desbloquear();
  auto leido = sonda(keyring.entorno(), "leer");
  EXPECT_EQ(leido.estado, "hecho") << leido.texto;
  EXPECT_EQ(leido.texto, guardado);
  EXPECT_EQ(sonda(keyring.entorno(), "borrar").estado, "hecho");
  EXPECT_EQ(sonda(keyring.entorno(), "leer").estado, "fallo sin_entrada");
}

TEST(LlaveroSecretBloqueado, ColeccionBloqueada) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << sin_pantalla;
  prueba::GnomeKeyringPrivado keyring("prueba");
  auto guardado = sonda(keyring.entorno(), "fijar", "antes del bloqueo");
  ASSERT_EQ(guardado.estado, "hecho") << guardado.texto;
  keyring.bloquear_coleccion_por_omision();
  esperar_sin_acceso(keyring.entorno(), "locked");
  esperar_intacto(keyring, "antes del bloqueo");
}

// A daemon started again without the password (after a crash) holds the entry in a locked keyring where
// no search can find it: that is not "no entry", or a forget would answer done and leave the sign-in.
TEST(LlaveroSecretBloqueado, DaemonReiniciadoSinDesbloquear) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << sin_pantalla;
  prueba::GnomeKeyringPrivado keyring("prueba");
  auto guardado = sonda(keyring.entorno(), "fijar", "antes del reinicio");
  ASSERT_EQ(guardado.estado, "hecho") << guardado.texto;
  keyring.reiniciar_sin_desbloquear();
  esperar_sin_acceso(keyring.entorno(), "locked");
  auto olvido = sonda(keyring.entorno(), "olvidar_clave");
  EXPECT_EQ(olvido.estado, "fallo orden");
  EXPECT_EQ(olvido.texto,
            "el llavero no la soltó: Couldn't access platform secure storage: a keyring is locked, and whether it "
            "holds the entry cannot be told without unlocking it, which would need a password prompt");
  esperar_intacto(keyring, "antes del reinicio");
}

// The program keeps its connection to the keyring for hours, while the daemon may restart, be locked and be
// unlocked: each operation sees the keyring as it is now, and the first one after a restart already works.
TEST(LlaveroSecretBloqueado, UnaConexionQueSigueAlDaemon) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << sin_pantalla;
  prueba::GnomeKeyringPrivado keyring("prueba");
  prueba::CarpetaTemporal dir;
  auto senal = [&](int n) { return dir.ruta().string() + "/paso" + std::to_string(n); };
  auto dar_senal = [&](int n) { std::ofstream(senal(n)).put('\n'); };
  prueba::ProcesoEnMarcha sonda_larga(
      {BREVANTIX_SONDA_DEL_LLAVERO, "Brevantix prueba", "acceso", "varias", "fijar=antes", "leer",
       "esperar=" + senal(1), "leer", "fijar=segunda", "esperar=" + senal(2), "leer", "olvidar_clave",
       "esperar=" + senal(3), "leer", "esperar=" + senal(4), "leer", "esperar=" + senal(5), "leer"},
      keyring.entorno(), std::nullopt);
  auto siguiente = [&] { return sonda_larga.leer_linea(limite).value_or("(nothing within the time limit)"); };
  const std::string bloqueado = "fallo sin_acceso Couldn't access platform secure storage: ";

  EXPECT_EQ(siguiente(), "hecho");
  EXPECT_EQ(siguiente(), "hecho antes");
  keyring.reiniciar();
  dar_senal(1);
  EXPECT_EQ(siguiente(), "hecho");
  EXPECT_EQ(siguiente(), "hecho antes");
  EXPECT_EQ(siguiente(), "hecho");
  keyring.reiniciar_sin_desbloquear();
  dar_senal(2);
  EXPECT_EQ(siguiente(), "hecho");
  EXPECT_TRUE(siguiente().starts_with(bloqueado + "a keyring is locked"));
  EXPECT_TRUE(siguiente().starts_with("fallo orden el llavero no la soltó: " + bloqueado.substr(17)));
  keyring.desbloquear();
  dar_senal(3);
  EXPECT_EQ(siguiente(), "hecho");
  EXPECT_EQ(siguiente(), "hecho segunda");
  keyring.bloquear_coleccion_por_omision();
  dar_senal(4);
  EXPECT_EQ(siguiente(), "hecho");
  EXPECT_TRUE(siguiente().starts_with(bloqueado + "the keyring that holds the entry is locked"));
  keyring.desbloquear();
  dar_senal(5);
  EXPECT_EQ(siguiente(), "hecho");
  EXPECT_EQ(siguiente(), "hecho segunda");
}

TEST(LlaveroSecretBloqueado, SinColeccionPorOmision) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << sin_pantalla;
  prueba::GnomeKeyringPrivado keyring("");
  auto r = sonda(keyring.entorno(), "fijar", "x");
  EXPECT_EQ(r.estado, "fallo sin_acceso") << r.texto;
  EXPECT_NE(r.texto.find("prompt"), std::string::npos) << r.texto;
  EXPECT_EQ(sonda(keyring.entorno(), "leer").estado, "fallo sin_entrada");
}

}  // namespace
}  // namespace brevantix
