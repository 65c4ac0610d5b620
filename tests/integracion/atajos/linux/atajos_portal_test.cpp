// The shortcut service over the desktop's GlobalShortcuts portal: the real xdg-desktop-portal frontend on
// the test environment's bus, our backend double behind it, and the shortcut state as the panel reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/portal/portal_de_prueba.hpp"
#include "atajos/configuracion.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/http_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/linux/atajos_portal.hpp"

namespace brevantix {
namespace {

using prueba::esperar_en_el_bucle;
using Pulsacion = std::pair<std::string, EstadoDeTecla>;

// The test's own thread is the UI thread, and its main loop is pumped by the test.
struct HiloDeLaPrueba : HiloUi {
  // Always true, and publicar runs the work before it returns, so nothing is queued: there is no
  // other thread to hand it to.
  bool en_hilo_ui() const override { return true; }
  void publicar(std::function<void()> trabajo) override { trabajo(); }
};

// The reason a shortcut carries between being asked for and the desktop's answer. Tests compare it
// exactly, and also use it to tell that an answer has come.
const std::string esperando_k = "Waiting for the desktop to confirm Control+Alt+KeyK (the desktop may ask you first)";
const std::string sin_portal =
    "global shortcuts need an X11 display or the desktop's GlobalShortcuts portal: this session has no X11 display "
    "and its desktop does not offer the portal";

// The service and the shortcut state it tells its late answers to.
struct ConElServicio {
  // iniciar gets two callbacks: one records key presses and releases, the other passes the
  // desktop's late answers to tomar_cambios, which updates the same state that configurar fills.
  // The constructor's body runs after all members are initialised, so both can use members
  // declared further down.
  explicit ConElServicio() {
    iniciado = servicio.iniciar([this](const Combinacion& c, EstadoDeTecla e) { pulsaciones.emplace_back(texto_de_combinacion(c), e); },
                                [this](std::span<const CambioDeAtajo> c) { return tomar_cambios(s, c); });
  }
  EstadoDeAtajos configurar(std::vector<AtajoDeEfecto> lista) {
    auto r = configurar_atajos(s, std::move(lista), "tok", "https://127.0.0.1:1");
    // A configuration that fails gives an empty state, so it shows up in the tests as missing
    // shortcuts.
    return r ? *r : EstadoDeAtajos{};
  }
  EstadoDeAtajos estado_actual() { return estado_de_atajos(estado); }
  bool con_puestos(std::vector<std::string> puestos) {
    // The comparison includes the order, which is that of the configured list. These names keep
    // the spelling of the configuration, "Ctrl+Alt+KeyK", while pulsaciones holds
    // "Control+Alt+KeyK".
    return esperar_en_el_bucle([&] { return estado_actual().puestos == puestos; });
  }
  // Signals come in the order the desktop sent them: once the barrier's press is here, so is all before it.
  bool tras_la_barrera(prueba::PortalDePrueba& portal, const std::string& barrera) {
    // The barrier must be a shortcut that is bound at that moment, or its press never arrives and
    // the wait fails. Its press is erased so that callers can compare pulsaciones with just the
    // events they caused; its release is asked for afterwards and not waited for.
    portal.activar(barrera);
    const Pulsacion suya{barrera, EstadoDeTecla::pulsada};
    const bool llego = esperar_en_el_bucle([&] { return std::ranges::find(pulsaciones, suya) != pulsaciones.end(); });
    std::erase(pulsaciones, suya);
    portal.desactivar(barrera);
    return llego;
  }

  // Members are initialised in this order, and later ones are built from earlier ones: servicio
  // from ui, almacen from carpeta and llavero, and s from the state, service, store, log and HTTP
  // double above it.
  HiloDeLaPrueba ui;
  dobles::CarpetasDoble carpeta;
  dobles::LlaveroEnMemoria llavero;
  AlmacenDeAtajos almacen{carpeta, llavero};
  std::vector<std::string> lineas;
  // Without "[atajos] " and "\n".
  Bitacora bitacora{carpeta, std::chrono::system_clock::now, [this](std::string_view l) { lineas.emplace_back(l.substr(9, l.size() - 10)); }};
  dobles::HttpDoble http;
  Atajos estado;
  linux_gtk::AtajosPortal servicio{ui};
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http, [](std::string_view, const JsonOrdenado&) {}};
  std::vector<Pulsacion> pulsaciones;
  Hecho iniciado;
};

class AtajosPortal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(portal.error(), "");
    ASSERT_TRUE(app.iniciado);
  }
  // Declared before app, so the test portal is set up before the service's constructor starts
  // looking for one.
  prueba::PortalDePrueba portal;
  ConElServicio app;
};

TEST_F(AtajosPortal, UnAtajoEstaPuestoSoloCuandoElEscritorioLoAtaYNadaEsperaAlEscritorio) {
  portal.modo("esperar");
  // The desktop holds its answer: the configuration is answered at once, each shortcut waiting.
  const auto respuesta = app.configurar({{"Ctrl+Alt+KeyK", "confeti", "Confeti"}, {"Shift+F5", "humo", "Humo"}});
  EXPECT_TRUE(respuesta.puestos.empty());
  ASSERT_EQ(respuesta.fallidos.size(), 2u);
  EXPECT_EQ(respuesta.fallidos[0].motivo, esperando_k);
  // Waiting for the call to reach the backend shows that the request is really with the desktop,
  // so the empty puestos below means unanswered and not unsent.
  ASSERT_TRUE(esperar_en_el_bucle([&] { return portal.llamadas("BindShortcuts").size() == 1; }));
  EXPECT_TRUE(app.estado_actual().puestos.empty());

  const auto sesiones = portal.llamadas("CreateSession");
  ASSERT_EQ(sesiones.size(), 1u);
  EXPECT_EQ(sesiones[0]["opciones"], (nlohmann::json{"handle_token", "session_handle_token"}));
  // One shortcut has three spellings: "Ctrl+Alt+KeyK" in the configuration becomes the id
  // "Control+Alt+KeyK" and the trigger "CTRL+ALT+k" that the portal understands. The label is sent
  // as the description the user sees.
  const auto atar = portal.llamadas("BindShortcuts")[0];
  EXPECT_EQ(atar["sesion"], sesiones[0]["sesion"]);
  EXPECT_EQ(atar["atajos"], nlohmann::json::parse(R"([
    {"id": "Control+Alt+KeyK", "description": "Confeti", "preferred_trigger": "CTRL+ALT+k"},
    {"id": "Shift+F5", "description": "Humo", "preferred_trigger": "SHIFT+F5"}])"));

  // Lets the held answer go; it arrives through the main loop, so the state has to be waited for.
  portal.soltar();
  ASSERT_TRUE(app.con_puestos({"Ctrl+Alt+KeyK", "Shift+F5"}));
  EXPECT_TRUE(app.estado_actual().fallidos.empty());
  // The log line ends with the trigger that the desktop reports for the shortcut.
  EXPECT_NE(std::ranges::find(app.lineas, "puesto Ctrl+Alt+KeyK → Confeti (en el escritorio: CTRL+ALT+k)"), app.lineas.end());
}

TEST_F(AtajosPortal, ActivatedEsLaPulsacionUnaSolaVezYDeactivatedLaSuelta) {
  app.configurar({{"Ctrl+Alt+KeyK", "confeti", "Confeti"}, {"Ctrl+Alt+KeyB", "barrera", "Barrera"}});
  ASSERT_TRUE(app.con_puestos({"Ctrl+Alt+KeyK", "Ctrl+Alt+KeyB"}));
  portal.activar("Control+Alt+KeyK");
  portal.activar("Control+Alt+KeyK");  // held: the desktop repeats it
  portal.desactivar("Control+Alt+KeyK");
  // An id that was never configured must be dropped without a press.
  portal.activar("no-es-nuestro");
  // Absence can't be waited for, so the barrier stands in for it: once its press is here, a wrong
  // second press of K would be here too.
  ASSERT_TRUE(app.tras_la_barrera(portal, "Control+Alt+KeyB"));
  EXPECT_EQ(app.pulsaciones, (std::vector<Pulsacion>{{"Control+Alt+KeyK", EstadoDeTecla::pulsada},
                                                     {"Control+Alt+KeyK", EstadoDeTecla::soltada}}));
}

TEST_F(AtajosPortal, UnaNuevaConfiguracionReataEnLaMismaSesionYLaAnteriorDejaDeDisparar) {
  app.configurar({{"Ctrl+Alt+KeyK", "confeti", "Confeti"}});
  ASSERT_TRUE(app.con_puestos({"Ctrl+Alt+KeyK"}));
  // K is missing from the new list, so this one call must both bind the new shortcuts and drop the
  // old one.
  app.configurar({{"Ctrl+Alt+KeyL", "luces", "Luces"}, {"Ctrl+Alt+KeyB", "barrera", "Barrera"}});
  ASSERT_TRUE(app.con_puestos({"Ctrl+Alt+KeyL", "Ctrl+Alt+KeyB"}));

  const auto atar = portal.llamadas("BindShortcuts");
  ASSERT_EQ(atar.size(), 2u);
  EXPECT_EQ(atar[1]["sesion"], atar[0]["sesion"]);
  std::vector<std::string> ids;
  for (const auto& a : atar[1]["atajos"]) ids.push_back(a["id"]);
  // B comes before L although the list asked for L first, while puestos above keeps the list's
  // order.
  EXPECT_EQ(ids, (std::vector<std::string>{"Control+Alt+KeyB", "Control+Alt+KeyL"}));
  EXPECT_EQ(portal.llamadas("CreateSession").size(), 1u);

  portal.activar("Control+Alt+KeyK");
  ASSERT_TRUE(app.tras_la_barrera(portal, "Control+Alt+KeyB"));
  EXPECT_TRUE(app.pulsaciones.empty());
}

TEST_F(AtajosPortal, LoQueElEscritorioNoAtaQuedaEnFallidosConSuMotivo) {
  struct Caso {
    std::string modo;
    std::string motivo;
  };
  // The first mode leaves K unbound and binds the other shortcut, so one entry fails; the second
  // refuses the whole request, so both fail.
  const Caso casos[] = {
      {"sin:Control+Alt+KeyK", "Unable to register hotkey: the desktop did not bind it"},
      {"rechazar", "Unable to register hotkey: the desktop's user did not accept it"},
  };
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const auto& [modo, motivo] = casos[i];
    portal.modo(modo);
    // Each round asks for a new shortcut beside K, so that every round is a new binding.
    const std::string otro = "Ctrl+Alt+F" + std::to_string(i + 1);
    app.configurar({{"Ctrl+Alt+KeyK", "confeti", "Confeti"}, {otro, "otro", "Otro"}});
    // configurar first lists K with the waiting reason, so a filled fallidos is not enough: the
    // wait lasts until the reason changes.
    ASSERT_TRUE(esperar_en_el_bucle([&] {
      const auto e = app.estado_actual();
      return !e.fallidos.empty() && e.fallidos[0].motivo != esperando_k;
    })) << modo;
    const auto e = app.estado_actual();
    ASSERT_EQ(e.fallidos.size(), modo == "rechazar" ? 2u : 1u) << modo;
    EXPECT_EQ(e.fallidos[0].atajo, "Ctrl+Alt+KeyK");
    EXPECT_EQ(e.fallidos[0].motivo, motivo) << modo;
    EXPECT_NE(std::ranges::find(app.lineas, "FALLÓ Ctrl+Alt+KeyK → " + motivo), app.lineas.end()) << modo;
  }
}

TEST_F(AtajosPortal, ShortcutsChangedSeReleeYLoRetiradoDejaDeEstarPuesto) {
  app.configurar({{"Ctrl+Alt+KeyK", "confeti", "Confeti"}, {"Ctrl+Alt+KeyB", "barrera", "Barrera"}});
  ASSERT_TRUE(app.con_puestos({"Ctrl+Alt+KeyK", "Ctrl+Alt+KeyB"}));
  // The signal carries the full list of what stays bound. K is not in it, and that absence is what
  // withdraws it.
  portal.cambiar(nlohmann::json::parse(R"([["Control+Alt+KeyB", "CTRL+ALT+b"]])"));
  ASSERT_TRUE(app.con_puestos({"Ctrl+Alt+KeyB"}));
  EXPECT_EQ(app.estado_actual().fallidos,
            (std::vector<AtajoFallido>{{"Ctrl+Alt+KeyK", "Unable to register hotkey: the desktop took it back"}}));
  // The backend still sends K's signal, so it is up to the service to ignore a shortcut it has
  // lost.
  portal.activar("Control+Alt+KeyK");
  ASSERT_TRUE(app.tras_la_barrera(portal, "Control+Alt+KeyB"));
  EXPECT_TRUE(app.pulsaciones.empty());
}

// No test frontend: the bus starts the desktop's own, which has no GlobalShortcuts backend here.
TEST(AtajosSinPortal, CadaAtajoDiceQueElEscritorioNoOfreceElPortal) {
  // Built without the fixture, whose SetUp would demand a working test portal. iniciar still
  // succeeds: the lack of a portal is told per shortcut.
  ConElServicio app;
  ASSERT_TRUE(app.iniciado);
  app.configurar({{"Ctrl+Alt+KeyK", "confeti", "Confeti"}, {"Shift+F5", "humo", "Humo"}});
  ASSERT_TRUE(esperar_en_el_bucle([&] {
    const auto e = app.estado_actual();
    return e.fallidos.size() == 2 && e.fallidos[1].motivo == sin_portal;
  }));
  EXPECT_EQ(app.estado_actual().fallidos[0].motivo, sin_portal);
  // Known from now on: a new list is told at once.
  const auto otra = app.configurar({{"Ctrl+Alt+KeyL", "luces", "Luces"}});
  // Checks what configurar itself returned, with no turn of the main loop in between, so the
  // waiting reason must not appear this time.
  EXPECT_EQ(otra.fallidos, (std::vector<AtajoFallido>{{"Ctrl+Alt+KeyL", sin_portal}}));
}

}  // namespace
}  // namespace brevantix
