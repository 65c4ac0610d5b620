// Re-applying a configuration while its shortcuts are pressed, with real X11 grabs under the test
// environment's display, presses made with plain `xdotool key` and the effect calls made by libcurl to a
// loopback HTTPS server: no press may fall between a release and a new grab.
#include <gtest/gtest.h>

// httplib before Xlib, whose macros (Success) would clash with its names.
#include <httplib.h>

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "apoyo/servidor_https.hpp"
#include "atajos/configuracion.hpp"
#include "atajos/disparo.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/gtk/atajos_x11.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace brevantix {
namespace {

// The test's own thread is the UI thread.
struct HiloDeLaPrueba : HiloUi {
  bool en_hilo_ui() const override { return true; }
  void publicar(std::function<void()> trabajo) override { trabajo(); }
};

TEST(ReaplicarX11, NingunaPulsacionSePierdeMientrasSeReaplicaLaMismaConfiguracion) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the test environment's display";
  dobles::CarpetasDoble carpeta;
  const std::string cert = prueba::certificado_de_prueba().pem;
  std::atomic<int> llegadas = 0;
  prueba::ServidorHttps servidor;
  servidor.rutas().Post("/api/efectos/disparar", [&](const httplib::Request&, httplib::Response& res) {
    ++llegadas;
    res.status = 200;
  });
  servidor.iniciar();
  const int puerto = servidor.puerto();

  std::mutex cerrojo;
  std::condition_variable cambio;
  int pulsadas = 0, barrera = 0, eventos = 0;
  Atajos estado;
  HiloDeLaPrueba ui;
  linux_gtk::AtajosX11 servicio(ui);
  dobles::LlaveroEnMemoria llavero;
  AlmacenDeAtajos almacen(carpeta, llavero);
  Bitacora bitacora(carpeta, std::chrono::system_clock::now, [&](std::string_view l) {
    std::lock_guard g(cerrojo);
    if (l.find("PULSADO → Carrera") != std::string_view::npos) ++pulsadas;
    if (l.find("PULSADO → Barrera") != std::string_view::npos) ++barrera;
  });
  linux_gtk::HttpCurl http(cert, {"127.0.0.1"});
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http, [&](std::string_view, const JsonOrdenado&) {
                        std::lock_guard g(cerrojo);
                        ++eventos;
                        cambio.notify_all();
                      }};
  ASSERT_TRUE(servicio.iniciar([&](const Combinacion& c, EstadoDeTecla e) { al_pulsar(s, c, e); }));

  const std::vector<AtajoDeEfecto> lista = {{"Ctrl+Alt+KeyK", "carrera", "Carrera"}, {"Ctrl+Alt+KeyL", "barrera", "Barrera"}};
  const std::string base = "https://127.0.0.1:" + std::to_string(puerto);
  const auto primera = configurar_atajos(s, lista, "tok", base);
  ASSERT_TRUE(primera);
  ASSERT_EQ(primera->puestos, (std::vector<std::string>{"Ctrl+Alt+KeyK", "Ctrl+Alt+KeyL"}));
  const auto guardada = almacen.cargar();

  // The presses come from another process while this thread re-applies the same list and, between
  // applications, hands the X events it got to the press handler.
  constexpr int presiones = 100;
  std::string teclas = "xdotool key --delay 15";
  for (int i = 0; i < presiones; ++i) teclas += " ctrl+alt+k";
  std::atomic<bool> tecleado = false;
  std::atomic<int> estado_de_xdotool = -1;
  std::thread teclista([&] {
    estado_de_xdotool = std::system(teclas.c_str());
    tecleado = true;
  });
  int reaplicaciones = 0;
  while (!tecleado) {
    const auto r = configurar_atajos(s, lista, "", base);
    ASSERT_TRUE(r);
    ASSERT_EQ(*r, *primera);
    ++reaplicaciones;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  teclista.join();
  ASSERT_EQ(estado_de_xdotool, 0);

  // The barrier: one press of another shortcut after the race. Presses reach the handler in order, so once
  // this one is logged every earlier one that was received is logged too.
  ASSERT_EQ(std::system("xdotool key ctrl+alt+l"), 0);
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    {
      std::lock_guard g(cerrojo);
      if (barrera > 0) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), hasta) << "the barrier press never arrived";
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  {
    // Every call that started has answered.
    std::unique_lock l(cerrojo);
    ASSERT_TRUE(cambio.wait_for(l, std::chrono::seconds(30), [&] { return eventos == pulsadas + barrera; }))
        << eventos << " answers of " << pulsadas + barrera << " calls";
    EXPECT_EQ(pulsadas, presiones) << "presses lost during " << reaplicaciones << " re-applications";
    EXPECT_EQ(barrera, 1);
  }
  EXPECT_EQ(llegadas, presiones + 1) << "calls that reached the server";
  EXPECT_GT(reaplicaciones, presiones) << "the re-applications did not race the presses";
  EXPECT_EQ(estado_de_atajos(estado), *primera);
  EXPECT_EQ(estado.configuracion, (Configuracion{lista, "tok", base}));
  EXPECT_EQ(almacen.cargar(), guardada);

  (void)servicio.quitar_todos();
  http.detener();
  servidor.detener();
}

// A shortcut a new list drops is released for anybody else; a new one is grabbed; the others stay ours.
TEST(ReaplicarX11, LoQueSeQuitaQuedaLibreYLoNuevoSePone) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the test environment's display";
  HiloDeLaPrueba ui;
  linux_gtk::AtajosX11 servicio(ui);
  std::vector<std::string> recibidas;
  ASSERT_TRUE(servicio.iniciar([&](const Combinacion& c, EstadoDeTecla e) {
    if (e == EstadoDeTecla::pulsada) recibidas.push_back(texto_de_combinacion(c));
  }));
  ASSERT_TRUE(servicio.registrar(*interpretar_combinacion("Ctrl+Alt+KeyU")));
  ASSERT_TRUE(servicio.registrar(*interpretar_combinacion("Ctrl+Alt+KeyI")));
  ASSERT_TRUE(servicio.quitar(*interpretar_combinacion("Ctrl+Alt+KeyU")));
  EXPECT_TRUE(servicio.quitar(*interpretar_combinacion("Ctrl+Alt+KeyO"))) << "not held: no failure";
  ASSERT_TRUE(servicio.registrar(*interpretar_combinacion("Ctrl+Alt+KeyO")));

  // Another client can now grab the released keys, and only those.
  Display* otro = XOpenDisplay(nullptr);
  ASSERT_NE(otro, nullptr);
  static int error_de_otro;
  auto anterior = XSetErrorHandler([](Display*, XErrorEvent* e) {
    error_de_otro = e->error_code;
    return 0;
  });
  auto ocupada = [&](const char* tecla) {
    error_de_otro = 0;
    const int k = XKeysymToKeycode(otro, XStringToKeysym(tecla));
    XGrabKey(otro, k, ControlMask | Mod1Mask, DefaultRootWindow(otro), False, GrabModeAsync, GrabModeAsync);
    XSync(otro, False);
    XUngrabKey(otro, k, ControlMask | Mod1Mask, DefaultRootWindow(otro));
    XSync(otro, False);
    return error_de_otro == BadAccess;
  };
  EXPECT_FALSE(ocupada("u"));
  EXPECT_TRUE(ocupada("i"));
  EXPECT_TRUE(ocupada("o"));
  XSetErrorHandler(anterior);
  XCloseDisplay(otro);

  // Presses: the kept and the new one arrive, the released one does not; the last press is the barrier.
  ASSERT_EQ(std::system("xdotool key ctrl+alt+u ctrl+alt+i ctrl+alt+o"), 0);
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (recibidas.size() < 2 && std::chrono::steady_clock::now() < hasta) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(recibidas, (std::vector<std::string>{"Control+Alt+KeyI", "Control+Alt+KeyO"}));
  (void)servicio.quitar_todos();
}

}  // namespace
}  // namespace brevantix
