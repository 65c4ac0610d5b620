// The size ladder and applying a size exactly, whatever the scale factor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dobles/impresion.hpp"
#include "dobles/ventana_doble.hpp"
#include "salida/tamanos.hpp"

namespace brevantix {
namespace {

using dobles::VentanaDoble;

TEST(ElegirTamano, PrimerEscalonQueCabeYSuAviso) {
  struct Caso {
    TamanoFisico monitor;
    TamanoFisico esperado;
    std::optional<std::string> aviso;
  };
  const std::vector<Caso> casos = {
      {{1080, 1920}, {1080, 1920}, std::nullopt},
      {{3840, 2160}, {1080, 1920}, std::nullopt},
      {{1920, 1080}, {540, 960}, "Salida a 540×960: usa un monitor más alto para 1080p."},
      {{2560, 1440}, {720, 1280}, "Salida a 720×1280: usa un monitor más alto para 1080p."},
      {{900, 1600}, {900, 1600}, "Salida a 900×1600: usa un monitor más alto para 1080p."},
      // 540 × 960 is too tall for 900.
      {{1600, 900}, {360, 640}, "Salida a 360×640: usa un monitor más alto para 1080p."},
      // Nothing fits: the smallest all the same.
      {{1280, 600}, {360, 640}, "Salida a 360×640: usa un monitor más alto para 1080p."},
      {{0, 0}, {360, 640}, "Salida a 360×640: usa un monitor más alto para 1080p."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.monitor.ancho) + "x" + std::to_string(c.monitor.alto));
    EXPECT_EQ(elegir_tamano(c.monitor), (TamanoElegido{c.esperado, c.aviso}));
  }
}

TEST(FijarTamano, LogicoSoloCuandoLaEscalaDaPixelesEnteros) {
  struct Caso {
    TamanoFisico tamano;
    double escala;
    std::string llamada;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Caso> casos = {
      {{1080, 1920}, 1.0, "fijar_tamano_logico:1080x1920"},
      {{1080, 1920}, 1.25, "fijar_tamano_logico:864x1536"},
      {{1080, 1920}, 1.5, "fijar_tamano_logico:720x1280"},
      {{1080, 1920}, 2.0, "fijar_tamano_logico:540x960"},
      // 1080 / 1.75 = 617.14...: logical units would round, so physical pixels are set.
      {{1080, 1920}, 1.75, "fijar_tamano_fisico:1080x1920"},
      // One side whole is not enough: 540 / 1.6 = 337.5.
      {{540, 960}, 1.6, "fijar_tamano_fisico:540x960"},
      {{1080, 1920}, 0.0, "fijar_tamano_fisico:1080x1920"},
      {{1080, 1920}, -1.5, "fijar_tamano_fisico:1080x1920"},
      {{1080, 1920}, nan, "fijar_tamano_fisico:1080x1920"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escala);
    VentanaDoble v(dobles::con_etiqueta("salida"));
    auto r = fijar_tamano(v, c.tamano, c.escala);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, c.tamano);
    EXPECT_EQ(v.llamadas(), (std::vector<std::string>{c.llamada, "fijar_redimensionable:no"}));
  }
}

TEST(FijarTamano, FalloAlFijarYFalloAlBloquear) {
  for (const double escala : {1.0, 1.75}) {
    VentanaDoble v(dobles::con_etiqueta("salida"));
    v.hacer_fallar("fijar_tamano_logico", "no logical");
    v.hacer_fallar("fijar_tamano_fisico", "no physical");
    auto r = fijar_tamano(v, {1080, 1920}, escala);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), escala == 1.0 ? "No se pudo fijar el tamaño de la salida: no logical"
                                       : "No se pudo fijar el tamaño de la salida: no physical");
    EXPECT_EQ(v.llamadas().size(), 1u) << "resizable stays on when the size was not applied";
  }
  // Locking the size is best effort.
  VentanaDoble v(dobles::con_etiqueta("salida"));
  v.hacer_fallar("fijar_redimensionable", "no");
  auto r = fijar_tamano(v, {720, 1280}, 1.0);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (TamanoFisico{720, 1280}));
}

}  // namespace
}  // namespace brevantix
