// The X11 shortcut service under the test display and libsecret on the test session's keyring, under the
// same contracts as the doubles.
#include <chrono>
#include <cstdlib>
#include <thread>

// Before Xlib, whose macros (None, Bool) clash with GoogleTest's names.
#include "contratos/atajos_contrato.hpp"
#include "contratos/llavero_contrato.hpp"

#include <X11/Xlib.h>
#include <gtk/gtk.h>
#undef None
#include "plataforma/combinaciones/teclas.hpp"
#include "plataforma/gtk/atajos_x11.hpp"
#include "plataforma/gtk/teclas_x11.hpp"
#include "plataforma/linux/llavero_secret.hpp"

namespace brevantix::contrato {

// The test's own thread is the UI thread.
struct HiloDeLaPrueba : HiloUi {
  bool en_hilo_ui() const override { return true; }
  void publicar(std::function<void()> trabajo) override { trabajo(); }
};

unsigned mascara_x(std::uint8_t m) {
  return (m & Modificador::control ? ControlMask : 0) | (m & Modificador::alt ? Mod1Mask : 0) |
         (m & Modificador::shift ? ShiftMask : 0) | (m & Modificador::super ? Mod4Mask : 0);
}
// X servers with evdev number keys as the Linux code + 8.
int codigo_x(const Combinacion& c) { return static_cast<int>(*linux_gtk::codigo_evdev(*tecla_fisica(c.tecla)) + 8); }

// Another X client: its grabs are another program's.
struct OtroCliente {
  Display* pantalla = XOpenDisplay(nullptr);
  ~OtroCliente() {
    if (pantalla) XCloseDisplay(pantalla);
  }
  // Whether the grab was taken (an X error arrives as BadAccess when someone else holds the key).
  bool agarrar(const Combinacion& c) {
    static bool ocupado;
    ocupado = false;
    XSync(pantalla, False);
    auto anterior = XSetErrorHandler([](Display*, XErrorEvent* e) {
      ocupado = ocupado || e->error_code == BadAccess;
      return 0;
    });
    XGrabKey(pantalla, codigo_x(c), mascara_x(c.modificadores), DefaultRootWindow(pantalla), False, GrabModeAsync,
             GrabModeAsync);
    XSync(pantalla, False);
    XSetErrorHandler(anterior);
    return !ocupado;
  }
};

std::string para_xdotool(const Combinacion& c) {
  std::string t;
  if (c.modificadores & Modificador::control) t += "ctrl+";
  if (c.modificadores & Modificador::alt) t += "alt+";
  if (c.modificadores & Modificador::shift) t += "shift+";
  if (c.modificadores & Modificador::super) t += "super+";
  if (c.tecla.starts_with("Key")) return t + static_cast<char>(c.tecla[3] - 'A' + 'a');
  return t + c.tecla;  // F1...F12
}

struct AtajosX11 {
  AtajosX11() { EXPECT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the test environment's display"; }
  HiloDeLaPrueba ui;
  linux_gtk::AtajosX11 atajos{ui};

  AtajosGlobales& servicio() { return atajos; }
  std::shared_ptr<void> ocupar(const Combinacion& c) {
    auto otro = std::make_shared<OtroCliente>();
    EXPECT_TRUE(otro->agarrar(c));
    return otro;
  }
  bool otro_puede_tomar(const Combinacion& c) { return OtroCliente{}.agarrar(c); }
  void pulsar(const Combinacion& c) {
    EXPECT_EQ(std::system(("xdotool key " + para_xdotool(c)).c_str()), 0);
  }
  void atender(const std::function<bool()>& hasta) {
    for (const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !hasta() && std::chrono::steady_clock::now() < fin;) {
      if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

struct LlaveroSecret {
  brevantix::LlaveroSecret real;
  Llavero& llavero() { return real; }
};

using Atajos = ::testing::Types<AtajosX11>;
INSTANTIATE_TYPED_TEST_SUITE_P(atajos, ContratoDeAtajos, Atajos);
using Llaveros = ::testing::Types<LlaveroSecret>;
INSTANTIATE_TYPED_TEST_SUITE_P(llavero, ContratoDelLlavero, Llaveros);

}  // namespace brevantix::contrato
