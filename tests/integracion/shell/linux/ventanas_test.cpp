// Real GTK windows under the test display's window manager: what the settings ask for is what the window
// system shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <thread>

#include "apoyo/escena.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// The X window id in hex, as xprop prints it.
std::string xid_por_titulo(const std::string& titulo) {
  for (int i = 0; i < 100; ++i) {
    const std::string s = salida_de("xdotool search --name '^" + titulo + "$'");
    if (!s.empty()) {
      char hex[32];
      std::snprintf(hex, sizeof(hex), "%#lx", std::stoul(s));
      return hex;
    }
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

// Polls until `ok` holds or five seconds pass: window managers answer asynchronously.
template <class F>
bool llega(F ok) {
  for (int i = 0; i < 50; ++i) {
    if (ok()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return ok();
}

TEST(VentanasGtk, SeCreanComoPidenLosAjustes) {
  ASSERT_NE(salida_de("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id"), std::string::npos)
      << "needs a window manager on the display (run inside scripts/entorno-de-prueba)";
  Escena escena;
  auto estado = escena.correr([&] {
    auto monitores = escena.shell().monitores();
    ASSERT_TRUE(monitores && !monitores->empty());
    auto principal = escena.shell().monitor_principal();
    ASSERT_TRUE(principal);
    EXPECT_EQ(*principal, monitores->front());
    EXPECT_EQ(principal->escala, 1.0);
    const AreaFisica area = principal->area_de_trabajo;

    // Another window holds the focus, which the new one does not take when shown.
    auto otra = escena.abrir("otra", "about:blank", [](AjustesDeVentana& a) { a.titulo = "Ventana con foco"; });
    ASSERT_TRUE(otra);
    const std::string xid_otra = xid_por_titulo("Ventana con foco");
    ASSERT_TRUE(otra->enfocar());
    ASSERT_TRUE(llega([&] { return salida_de("xprop -root _NET_ACTIVE_WINDOW").find(xid_otra) != std::string::npos; }));

    auto v = escena.abrir("ajustes", "about:blank", [](AjustesDeVentana& a) {
      a.titulo = "Ventana de ajustes";
      a.tamano = {640, 480};
      a.tamano_minimo = TamanoLogico{400, 300};
      a.siempre_encima = true;
      a.enfocar_al_mostrar = false;
      a.en_barra_de_tareas = false;
    });
    ASSERT_TRUE(v);
    const std::string xid = xid_por_titulo("Ventana de ajustes");
    ASSERT_FALSE(xid.empty());
    EXPECT_EQ(v->titulo(), "Ventana de ajustes");
    EXPECT_EQ(v->escala(), 1.0);
    EXPECT_EQ(v->tamano_interior().value_or(TamanoFisico{}), (TamanoFisico{640, 480}));
    EXPECT_TRUE(llega([&] {
      const auto estado = salida_de("xprop -id " + xid + " _NET_WM_STATE");
      return estado.find("_NET_WM_STATE_ABOVE") != std::string::npos &&
             estado.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos;
    }));
    EXPECT_NE(salida_de("xprop -id " + xid + " WM_NORMAL_HINTS").find("minimum size: 400 by 300"), std::string::npos);
    // Shown without taking the focus: a user time of 0 tells the window manager so.
    EXPECT_NE(salida_de("xprop -id " + xid + " _NET_WM_USER_TIME").find("= 0\n"), std::string::npos);
    EXPECT_NE(salida_de("xprop -root _NET_ACTIVE_WINDOW").find(xid_otra), std::string::npos);

    // Centred in the primary monitor's work area, frame included: the client's place and size from
    // xwininfo, the frame around it from _NET_FRAME_EXTENTS.
    const std::string geometria = salida_de("xwininfo -id " + xid);
    const std::string bordes = salida_de("xprop -id " + xid + " _NET_FRAME_EXTENTS");
    std::smatch g, b;
    ASSERT_TRUE(std::regex_search(geometria, g, std::regex(R"(Absolute upper-left X:\s+(-?\d+)[\s\S]*Absolute upper-left Y:\s+(-?\d+)[\s\S]*Width:\s+(\d+)[\s\S]*Height:\s+(\d+))")));
    ASSERT_TRUE(std::regex_search(bordes, b, std::regex(R"(= (\d+), (\d+), (\d+), (\d+))"))) << bordes;
    const int izquierda = std::stoi(b[1]), derecha = std::stoi(b[2]), arriba = std::stoi(b[3]), abajo = std::stoi(b[4]);
    const int x = std::stoi(g[1]) - izquierda, y = std::stoi(g[2]) - arriba;
    const int ancho = std::stoi(g[3]) + izquierda + derecha, alto = std::stoi(g[4]) + arriba + abajo;
    EXPECT_NEAR(x + ancho / 2.0, area.posicion.x + area.tamano.ancho / 2.0, 1) << geometria << bordes;
    EXPECT_NEAR(y + alto / 2.0, area.posicion.y + area.tamano.alto / 2.0, 1) << geometria << bordes;
    EXPECT_EQ(v->posicion_exterior().value_or(PosicionFisica{}), (PosicionFisica{x, y}));
    auto actual = v->monitor_actual();
    ASSERT_TRUE(actual && actual->has_value());
    EXPECT_EQ(**actual, *principal);

    // Changes in physical pixels reach the window system.
    ASSERT_TRUE(v->fijar_tamano_fisico({800, 500}));
    EXPECT_TRUE(llega([&] { return v->tamano_interior() == TamanoFisico{800, 500}; }));
    ASSERT_TRUE(v->fijar_posicion({40, 30}));
    EXPECT_TRUE(llega([&] { return v->posicion_exterior() == PosicionFisica{40, 30}; }));
    ASSERT_TRUE(v->fijar_siempre_encima(false));
    ASSERT_TRUE(v->fijar_al_fondo(true));
    EXPECT_TRUE(llega([&] {
      const auto estado = salida_de("xprop -id " + xid + " _NET_WM_STATE");
      return estado.find("_NET_WM_STATE_ABOVE") == std::string::npos &&
             estado.find("_NET_WM_STATE_BELOW") != std::string::npos;
    }));
    ASSERT_TRUE(v->enfocar());
    EXPECT_TRUE(llega([&] { return salida_de("xprop -root _NET_ACTIVE_WINDOW").find(xid) != std::string::npos; }));

    // Found by label while open; gone, with the shell's text, once closed.
    ASSERT_TRUE(escena.shell().ventana("ajustes"));
    ASSERT_TRUE(v->cerrar());
    EXPECT_TRUE(llega([&] { return escena.shell().ventana("ajustes") == nullptr; }));
    auto titulo = v->titulo();
    ASSERT_FALSE(titulo);
    EXPECT_EQ(titulo.error(), "the window has been closed");
  });
  EXPECT_EQ(estado, 0);
}

TEST(VentanasGtk, UnaEtiquetaRepetidaSeRechaza) {
  Escena escena;
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("doble", "about:blank"));
    AjustesDeVentana a;
    a.etiqueta = "doble";
    a.direccion = "about:blank";
    a.tamano = {200, 200};
    auto otra = escena.shell().crear_ventana(a);
    ASSERT_FALSE(otra);
    EXPECT_EQ(otra.error(), "a window with label `doble` already exists");
  });
  EXPECT_EQ(estado, 0);
}

// Work for the UI thread, from a worker while the UI is busy, from the UI thread itself, and after the
// loop has ended.
TEST(VentanasGtk, EnUiNoSeBloquea) {
  Escena escena;
  std::atomic<int> en_bucle{0};
  auto estado = escena.correr([&] {
    auto v = escena.abrir("hilos", "about:blank");
    ASSERT_TRUE(v);
    std::vector<std::thread> hilos;
    for (int i = 0; i < 4; ++i) {
      hilos.emplace_back([&] {
        for (int j = 0; j < 50; ++j) EXPECT_TRUE(v->titulo());
      });
    }
    // UI work that itself reaches the UI thread: it runs inline instead of waiting for itself.
    auto anidado = en_ui(escena.shell(), [&]() -> Resultado<std::string> {
      en_bucle = 1;
      return v->titulo();
    });
    EXPECT_EQ(anidado, "Prueba hilos");
    for (auto& h : hilos) h.join();
  });
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(en_bucle, 1);
  // The loop has ended: work posted from a worker is dropped and its waiter told so at once.
  std::atomic<bool> corrio{false};
  std::thread([&] {
    auto tarde = en_ui(escena.shell(), [&]() -> Hecho {
      corrio = true;
      return {};
    });
    ASSERT_FALSE(tarde);
    EXPECT_EQ(tarde.error(), "the window system is shutting down");
  }).join();
  EXPECT_FALSE(corrio);
}

}  // namespace
}  // namespace brevantix::prueba
