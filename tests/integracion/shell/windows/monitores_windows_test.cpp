// Monitors and DPI awareness against the system (Wine's virtual desktop here).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "plataforma/windows/monitores_windows.hpp"

namespace brevantix::windows {
namespace {

// The awareness is set before anything is measured, because the system metrics read below are
// given in physical pixels once the process is aware of each monitor's DPI.
TEST(monitores_windows, ElProcesoEsConscienteDelDpiPorMonitorYLosMonitoresSonLosDelSistema) {
  const auto primera = activar_dpi_por_monitor();
  ASSERT_TRUE(primera) << primera.error();
  const auto segunda = activar_dpi_por_monitor();
  ASSERT_TRUE(segunda) << "a second call finds it already set: " << segunda.error();
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);

  const auto lista = todos_los_monitores();
  // SM_CMONITORS counts display monitors and leaves out pseudo-monitors such as mirroring drivers,
  // so the list may not contain those either.
  ASSERT_EQ(lista.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
  const auto principal = monitor_principal();
  ASSERT_TRUE(principal);
  EXPECT_NE(std::ranges::find(lista, *principal), lista.end());
  // Windows puts the primary monitor's top-left corner at the origin of the virtual screen; other
  // monitors may have negative coordinates.
  EXPECT_EQ(principal->posicion, (PosicionFisica{0, 0}));
  EXPECT_EQ(principal->tamano.ancho, static_cast<std::uint32_t>(GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(principal->tamano.alto, static_cast<std::uint32_t>(GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_TRUE(principal->nombre.starts_with("\\\\.\\DISPLAY")) << principal->nombre;
  HDC pantalla = GetDC(nullptr);
  // 96 dots per inch is a scale of 1, so a system DPI of 144 must give 1.5.
  EXPECT_DOUBLE_EQ(principal->escala, GetDeviceCaps(pantalla, LOGPIXELSX) / 96.0);
  ReleaseDC(nullptr, pantalla);
  for (const auto& m : lista) {
    const auto& t = m.area_de_trabajo;
    EXPECT_GE(t.posicion.x, m.posicion.x);
    EXPECT_GE(t.posicion.y, m.posicion.y);
    // The sums are made in 64 bits: a monitor at x = -1920 with a work area 1000 wide ends at
    // -920, which would wrap if a signed position met an unsigned 32-bit width.
    EXPECT_LE(t.posicion.x + static_cast<std::int64_t>(t.tamano.ancho), m.posicion.x + static_cast<std::int64_t>(m.tamano.ancho));
    EXPECT_LE(t.posicion.y + static_cast<std::int64_t>(t.tamano.alto), m.posicion.y + static_cast<std::int64_t>(m.tamano.alto));
    EXPECT_GT(t.tamano.ancho, 0u);
    EXPECT_GT(m.escala, 0.0);
  }
}

}  // namespace
}  // namespace brevantix::windows
