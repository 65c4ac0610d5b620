// Target monitors, the corner and centre arithmetic, and moving the window with its failures.
#include <gtest/gtest.h>

#include "dobles/impresion.hpp"
#include "dobles/shell_doble.hpp"
#include "salida/posiciones.hpp"

namespace brevantix {
namespace {

using dobles::ShellDoble;
using dobles::VentanaDoble;

Monitor monitor(std::string nombre, std::int32_t x, std::int32_t y, std::uint32_t ancho, std::uint32_t alto,
                double escala = 1.0) {
  return {.nombre = std::move(nombre), .tamano = {ancho, alto}, .posicion = {x, y}, .area_de_trabajo = {}, .escala = escala};
}

TEST(PosicionEnSitio, EsquinasYCentro) {
  struct Caso {
    Sitio sitio;
    Monitor monitor;
    TamanoFisico ventana;
    PosicionFisica esperada;
  };
  const Monitor izquierdo = monitor("izq", -1920, 0, 1920, 1080);
  const Monitor arriba = monitor("arriba", -500, -1440, 2560, 1440);
  const std::vector<Caso> casos = {
      {Sitio::abajo_derecha, izquierdo, {540, 960}, {-552, 108}},
      {Sitio::abajo_izquierda, izquierdo, {540, 960}, {-1908, 108}},
      {Sitio::arriba_izquierda, izquierdo, {540, 960}, {-1908, 12}},
      {Sitio::arriba_derecha, izquierdo, {540, 960}, {-552, 12}},
      {Sitio::centro, izquierdo, {540, 960}, {-1230, 60}},
      {Sitio::abajo_izquierda, arriba, {720, 1280}, {-488, -1292}},
      {Sitio::arriba_derecha, arriba, {720, 1280}, {1328, -1428}},
      {Sitio::centro, arriba, {720, 1280}, {420, -1360}},
      {Sitio::monitor_secundario, arriba, {720, 1280}, {420, -1360}},
      // 825 / 2 truncated; and a window taller than the monitor.
      {Sitio::centro, monitor("a", 0, 0, 1365, 768), {540, 960}, {412, -96}},
      // Odd negative room halves toward zero: -841 / 2 = -420, not -421.
      {Sitio::centro, monitor("a", 0, 0, 1080, 1079), {1080, 1920}, {0, -420}},
      {Sitio::centro, monitor("a", -7, -7, 1, 1), {2, 2}, {-7, -7}},
      // A corner of a window larger than the monitor goes past its far edge.
      {Sitio::abajo_derecha, monitor("a", 0, 0, 1280, 600), {360, 640}, {908, -52}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(nombre_de_sitio(c.sitio)) + " on " + c.monitor.nombre);
    EXPECT_EQ(posicion_en_sitio(c.sitio, c.monitor, c.ventana), c.esperada);
  }
}

TEST(MonitorDeDestino, ElActualOElPrimeroEnOtroLugar) {
  const Monitor a = monitor("A", 0, 0, 1920, 1080);
  const Monitor b = monitor("B", 1920, 0, 1920, 1080);
  const Monitor c = monitor("C", 0, 1080, 1920, 1080);
  const Monitor b_gemelo = monitor("B2", 1920, 0, 1280, 720);  // same position as B: not "another" monitor
  struct Caso {
    std::string nombre;
    Sitio sitio;
    std::optional<Monitor> actual;
    std::vector<Monitor> lista;
    std::optional<std::string> esperado;
  };
  const std::vector<Caso> casos = {
      {"one monitor: itself", Sitio::monitor_secundario, a, {a}, "A"},
      {"A, B, C from B: A", Sitio::monitor_secundario, b, {a, b, c}, "A"},
      {"A, B, C from A: B", Sitio::monitor_secundario, a, {a, b, c}, "B"},
      {"same position is skipped", Sitio::monitor_secundario, b, {b_gemelo, b, c}, "C"},
      {"only differs in y", Sitio::monitor_secundario, a, {a, c}, "C"},
      {"no list: the current one", Sitio::monitor_secundario, b, {}, "B"},
      {"no current: the first listed", Sitio::monitor_secundario, std::nullopt, {c, a}, "C"},
      {"no current and no list", Sitio::monitor_secundario, std::nullopt, {}, std::nullopt},
      {"corners use the current one", Sitio::abajo_derecha, b, {a, b, c}, "B"},
      {"corners without a current one", Sitio::centro, std::nullopt, {a, b, c}, std::nullopt},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    auto m = monitor_de_destino(caso.sitio, caso.actual, caso.lista);
    EXPECT_EQ(m ? std::optional(m->nombre) : std::nullopt, caso.esperado);
  }
}

class Colocar : public ::testing::Test {
 protected:
  Colocar() {
    ventana = shell.agregar_ventana(dobles::con_etiqueta("salida"));
    ventana->tamano = {540, 960};
    ventana->monitor = a;
    shell.lista_de_monitores = std::vector<Monitor>{a, b};
  }

  Monitor a = monitor("A", 0, 0, 1920, 1080);
  Monitor b = monitor("B", 1920, -200, 2560, 1440, 1.5);
  ShellDoble shell;
  std::shared_ptr<VentanaDoble> ventana;
};

TEST_F(Colocar, MideListaPreguntaMueveYMideDosVeces) {
  auto r = colocar_en_sitio(shell, *ventana, Sitio::abajo_derecha);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (TamanoFisico{540, 960}));
  EXPECT_EQ(shell.diario(), (std::vector<std::string>{"salida.tamano_interior", "monitores", "salida.monitor_actual",
                                                      "salida.fijar_posicion:1368,108", "salida.tamano_interior",
                                                      "salida.tamano_interior"}));
}

TEST_F(Colocar, AlCambiarDeEscalaRecuperaElTamanoFisico) {
  // Moving onto B (scale 1.5) makes the toolkit grow the window by 1.5.
  ventana->al_mover = [this](VentanaDoble& v) {
    v.monitor = b;
    v.factor = 1.5;
    v.tamano = {810, 1440};
  };
  auto r = colocar_en_sitio(shell, *ventana, Sitio::monitor_secundario);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (TamanoFisico{540, 960}));
  // Placed once, for the size measured before the move.
  EXPECT_EQ(ventana->llamadas(),
            (std::vector<std::string>{"tamano_interior", "monitor_actual", "fijar_posicion:2930,40", "tamano_interior",
                                      "escala", "fijar_tamano_logico:360x640", "fijar_redimensionable:no",
                                      "tamano_interior"}));
}

TEST_F(Colocar, SinEscalaLegibleSeUsaUno) {
  ventana->al_mover = [](VentanaDoble& v) { v.tamano = {1, 1}; };
  ventana->hacer_fallar("escala", "gone");
  ASSERT_TRUE(colocar_en_sitio(shell, *ventana, Sitio::centro));
  EXPECT_EQ(ventana->llamadas()[5], "fijar_tamano_logico:540x960");
}

TEST_F(Colocar, MonitoresIlegiblesCuentanComoNinguno) {
  shell.lista_de_monitores = fallo("no list");
  ASSERT_TRUE(colocar_en_sitio(shell, *ventana, Sitio::monitor_secundario));
  EXPECT_EQ(ventana->posicion, (PosicionFisica{690, 60})) << "centred on its own monitor";

  ventana->hacer_fallar("monitor_actual", "no monitor");
  auto r = colocar_en_sitio(shell, *ventana, Sitio::monitor_secundario);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No se encontró el monitor.");
}

TEST_F(Colocar, Fallos) {
  struct Caso {
    std::string nombre;
    std::function<void(VentanaDoble&)> preparar;
    std::string error;
    std::optional<PosicionFisica> posicion;  // where the window is left
  };
  const std::vector<Caso> casos = {
      {"first measurement", [](VentanaDoble& v) { v.hacer_fallar("tamano_interior", "t"); },
       "No se pudo medir la salida: t", PosicionFisica{}},
      {"no current monitor", [](VentanaDoble& v) { v.monitor.reset(); }, "No se encontró el monitor.",
       PosicionFisica{}},
      {"move", [](VentanaDoble& v) { v.hacer_fallar("fijar_posicion", "m"); }, "No se pudo mover la salida: m",
       PosicionFisica{}},
      {"second measurement",
       [](VentanaDoble& v) { v.al_mover = [](VentanaDoble& w) { w.hacer_fallar("tamano_interior", "t2"); }; },
       "No se pudo medir la salida: t2", PosicionFisica{12, 12}},
      {"refit",
       [](VentanaDoble& v) {
         v.al_mover = [](VentanaDoble& w) { w.tamano = {1, 1}; };
         v.hacer_fallar("fijar_tamano_logico", "r");
       },
       "No se pudo fijar el tamaño de la salida: r", PosicionFisica{12, 12}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ShellDoble s;
    s.lista_de_monitores = std::vector<Monitor>{a};
    auto v = s.agregar_ventana(dobles::con_etiqueta("salida"));
    v->tamano = {540, 960};
    v->monitor = a;
    c.preparar(*v);
    auto r = colocar_en_sitio(s, *v, Sitio::arriba_izquierda);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(v->posicion, c.posicion);
  }
}

}  // namespace
}  // namespace brevantix
