// Real key grabs under the test environment's X server, pressed with plain `xdotool key`.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <cstdlib>
#include <thread>

#include "atajos/configuracion.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/http_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/gtk/atajos_x11.hpp"
#include "plataforma/gtk/teclas_x11.hpp"

namespace brevantix {
namespace {

// The test's own thread is the UI thread.
struct HiloDeLaPrueba : HiloUi {
  bool en_hilo_ui() const override { return true; }
  void publicar(std::function<void()> trabajo) override { trabajo(); }
};

// The shortcut state over this service, with everything else in memory: configurations applied as the
// program applies them.
struct ConfiguracionEnMemoria {
  explicit ConfiguracionEnMemoria(AtajosGlobales& servicio)
      : s{estado, servicio, almacen, bitacora, http, [](std::string_view, const JsonOrdenado&) {}} {}
  Atajos estado;
  dobles::CarpetasDoble carpetas;
  dobles::LlaveroEnMemoria llavero;
  dobles::HttpDoble http;
  AlmacenDeAtajos almacen{carpetas, llavero};
  Bitacora bitacora{carpetas, std::chrono::system_clock::now, [](std::string_view) {}};
  ServiciosDeAtajos s;
};

class AtajosX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the test environment's display";
    ASSERT_TRUE(servicio.iniciar([this](const Combinacion& c, EstadoDeTecla e) { recibidos.emplace_back(texto_de_combinacion(c), e); }));
  }
  void TearDown() override { (void)servicio.quitar_todos(); }

  void teclear(const std::string& xdotool) {
    ASSERT_EQ(std::system(("xdotool " + xdotool).c_str()), 0) << xdotool;
  }
  // Runs the main loop until a barrier shortcut typed now has come, and drops it: the X server delivers key
  // events in order, so whatever the keys typed before it caused has come by then.
  void bombear() {
    const Combinacion barrera = combinacion_de_barrera();
    (void)servicio.registrar(barrera);  // again after a test let go of every key; refused if still ours
    teclear("key ctrl+alt+shift+b");
    const std::pair<std::string, EstadoDeTecla> soltada{texto_de_combinacion(barrera), EstadoDeTecla::soltada};
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::ranges::find(recibidos, soltada) == recibidos.end() && std::chrono::steady_clock::now() < hasta) {
      if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(std::ranges::find(recibidos, soltada), recibidos.end()) << "the barrier shortcut never came";
    std::erase_if(recibidos, [&](const auto& r) { return r.first == soltada.first; });
  }
  static Combinacion combinacion_de_barrera() { return *interpretar_combinacion("Ctrl+Alt+Shift+KeyB"); }

  HiloDeLaPrueba ui;
  linux_gtk::AtajosX11 servicio{ui};
  std::vector<std::pair<std::string, EstadoDeTecla>> recibidos;
};

Combinacion combinacion(std::string_view t) { return *interpretar_combinacion(t); }

// Every key name the grammar accepts has its own key on Linux: none missing, none shared.
TEST(TeclasFisicas, CadaNombreTieneSuCodigoPropio) {
  std::set<unsigned> vistos;
  for (const auto& t : teclas_fisicas()) {
    const auto codigo = linux_gtk::codigo_evdev(t.tecla);
    ASSERT_TRUE(codigo) << t.nombre;
    EXPECT_TRUE(vistos.insert(*codigo).second) << t.nombre;
  }
}

TEST_F(AtajosX11, UnaPulsacionLlegaComoPulsadaYSoltadaConBloqNumActivo) {
  ASSERT_TRUE(servicio.registrar(combinacion("Ctrl+Alt+KeyK")));
  teclear("key ctrl+alt+k");
  bombear();
  EXPECT_EQ(recibidos, (std::vector<std::pair<std::string, EstadoDeTecla>>{{"Control+Alt+KeyK", EstadoDeTecla::pulsada},
                                                                            {"Control+Alt+KeyK", EstadoDeTecla::soltada}}));
  recibidos.clear();
  teclear("key Num_Lock");
  teclear("key ctrl+alt+k");
  bombear();
  teclear("key Num_Lock");
  EXPECT_EQ(recibidos.size(), 2u) << "Num Lock on must not hide the shortcut";
  recibidos.clear();
  teclear("key ctrl+k");  // other modifiers: not ours
  bombear();
  EXPECT_TRUE(recibidos.empty());
}

TEST_F(AtajosX11, UnaTeclaMantenidaDisparaUnaSolaVez) {
  ASSERT_TRUE(servicio.registrar(combinacion("Shift+F7")));
  teclear("keydown shift+F7");
  // Held longer than the server's auto-repeat delay: a repeat would come as another press before the release.
  for (const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500); std::chrono::steady_clock::now() < fin;) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  teclear("keyup F7");
  teclear("keyup shift");
  bombear();
  EXPECT_EQ(recibidos, (std::vector<std::pair<std::string, EstadoDeTecla>>{{"Shift+F7", EstadoDeTecla::pulsada},
                                                                            {"Shift+F7", EstadoDeTecla::soltada}}));
}

TEST_F(AtajosX11, TeclasOcupadasYTeclasSinCodigo) {
  // Another client holds Ctrl+Alt+J.
  Display* otro = XOpenDisplay(nullptr);
  ASSERT_NE(otro, nullptr);
  const int j = XKeysymToKeycode(otro, XStringToKeysym("j"));
  XGrabKey(otro, j, ControlMask | Mod1Mask, DefaultRootWindow(otro), False, GrabModeAsync, GrabModeAsync);
  XSync(otro, False);
  EXPECT_EQ(servicio.registrar(combinacion("Ctrl+Alt+J")), fallo("HotKey already registered: Control+Alt+KeyJ"));
  XCloseDisplay(otro);
  EXPECT_TRUE(servicio.registrar(combinacion("Ctrl+Alt+J"))) << "free again once the other client left";

  // Our own keys twice.
  EXPECT_EQ(servicio.registrar(combinacion("alt+ctrl+j")), fallo("HotKey already registered: Control+Alt+KeyJ"));
  // A key this server's keymap has no symbol for.
  EXPECT_EQ(servicio.registrar(combinacion("F24")), fallo("Unable to register hotkey: Unknown VKCode for F24"));

  // After unregistering, the keys are free for anybody.
  ASSERT_TRUE(servicio.quitar_todos());
  Display* tercero = XOpenDisplay(nullptr);
  static bool ocupado;
  ocupado = false;
  auto anterior = XSetErrorHandler([](Display*, XErrorEvent* e) {
    ocupado = e->error_code == BadAccess;
    return 0;
  });
  XGrabKey(tercero, j, ControlMask | Mod1Mask, DefaultRootWindow(tercero), False, GrabModeAsync, GrabModeAsync);
  XSync(tercero, False);
  XSetErrorHandler(anterior);
  XCloseDisplay(tercero);
  EXPECT_FALSE(ocupado);
}

// Keys the X server acts on itself (Ctrl+Alt+F1…F12 switch terminals in the default keymap) can be grabbed,
// but never reach us: they are refused and never listed as set. The same key at another level is ours.
TEST_F(AtajosX11, LasTeclasQueGuardaElServidorNoSePonen) {
  ConfiguracionEnMemoria c{servicio};
  ServiciosDeAtajos& s = c.s;
  auto r = configurar_atajos(s, {{"Ctrl+Alt+F8", "e", "Terminal"}, {"Control+Alt+F1", "e", "Consola"},
                                 {"Ctrl+Shift+F8", "e", "Otra"}, {"F8", "e", "Sola"}}, "", "");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->puestos, (std::vector<std::string>{"Ctrl+Shift+F8", "F8"}));
  EXPECT_EQ(r->fallidos,
            (std::vector<AtajoFallido>{
                {"Ctrl+Alt+F8", "Unable to register hotkey: the X server keeps Control+Alt+F8 for itself (it switches to "
                                "another virtual terminal)"},
                {"Control+Alt+F1", "Unable to register hotkey: the X server keeps Control+Alt+F1 for itself (it switches "
                                   "to another virtual terminal)"}}));
  teclear("key shift+ctrl+F8");
  bombear();
  ASSERT_FALSE(recibidos.empty());
  EXPECT_EQ(recibidos.front(), std::make_pair(std::string("Control+Shift+F8"), EstadoDeTecla::pulsada));
}

// On X11 AltGr is a key of its own (ISO_Level3_Shift), not Ctrl+Alt: a Ctrl+Alt combination types
// nothing, whatever a layout puts on its key's AltGr level, so the typing rule lets it through and it fires.
TEST_F(AtajosX11, CtrlAltNoEsAltGr) {
  ConfiguracionEnMemoria c{servicio};
  ServiciosDeAtajos& s = c.s;
  const std::vector<Combinacion> altgr = {combinacion("Ctrl+Alt+Digit2"), combinacion("Ctrl+Alt+Shift+KeyE")};
  EXPECT_EQ(servicio.escriben(altgr), (std::vector<bool>{false, false}));
  auto r = configurar_atajos(s, {{"Ctrl+Alt+Digit2", "e", "Arroba"}, {"Ctrl+Alt+Shift+KeyE", "e", "Euro"}}, "", "");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->puestos, (std::vector<std::string>{"Ctrl+Alt+Digit2", "Ctrl+Alt+Shift+KeyE"}));
  EXPECT_TRUE(r->fallidos.empty());
  teclear("key ctrl+alt+2");
  bombear();
  ASSERT_FALSE(recibidos.empty());
  EXPECT_EQ(recibidos.front(), std::make_pair(std::string("Control+Alt+Digit2"), EstadoDeTecla::pulsada));
}

}  // namespace
}  // namespace brevantix
