// The Win32 windows without a web view: sizes from logical pixels and the monitor's scale, centring, the
// minimum size, the frameless output window shown without taking focus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "plataforma/windows/monitores_windows.hpp"
#include "plataforma/windows/ventana_win32.hpp"

namespace brevantix::windows {
namespace {

AjustesDeVentana principal() {
  AjustesDeVentana a;
  a.etiqueta = "main";
  a.titulo = "Brevantix";
  a.tamano = {1440, 900};
  a.tamano_minimo = TamanoLogico{1024, 640};
  return a;
}

AjustesDeVentana salida() {
  AjustesDeVentana a;
  a.etiqueta = "salida";
  a.titulo = "Salida";
  a.tamano = {1080, 1920};
  a.centrada = false;
  a.decoraciones = false;
  a.redimensionable = false;
  a.enfocar_al_mostrar = false;
  a.en_barra_de_tareas = false;
  return a;
}

RECT interior_de(const RECT& exterior, const AjustesDeVentana& a, UINT dpi) {
  RECT marco{0, 0, 0, 0};
  const auto e = estilos_de(a);
  AdjustWindowRectExForDpi(&marco, e.estilo, FALSE, e.extendido, dpi);
  return {exterior.left - marco.left, exterior.top - marco.top, exterior.right - marco.right, exterior.bottom - marco.bottom};
}

TEST(ventana_win32, LaPrincipalAbreA2160Por1350CentradaEnUnMonitorAl150) {
  const Monitor m{"\\\\.\\DISPLAY1", {3840, 2160}, {0, 0}, {{0, 0}, {3840, 2100}}, 1.5};
  const RECT r = rectangulo_inicial(principal(), m);
  const RECT dentro = interior_de(r, principal(), 144);
  EXPECT_EQ(dentro.right - dentro.left, 2160);
  EXPECT_EQ(dentro.bottom - dentro.top, 1350);
  EXPECT_EQ(r.left + r.right, 3840);  // centred in the work area
  EXPECT_LE(std::abs(r.top + r.bottom - 2100), 1);

  const RECT s = rectangulo_inicial(salida(), Monitor{"", {1920, 1080}, {1920, 0}, {{1920, 0}, {1920, 1040}}, 1.0});
  EXPECT_EQ(s.right - s.left, 1080);  // frameless: the outer size is the inner size
  EXPECT_EQ(s.bottom - s.top, 1920);
  EXPECT_EQ(s.left, 1920);
}

TEST(ventana_win32, VentanasRealesConSusEstilosTamanoMinimoYFoco) {
  ASSERT_TRUE(activar_dpi_por_monitor());
  const auto m = monitor_principal();
  ASSERT_TRUE(m);
  const UINT dpi = static_cast<UINT>(m->escala * 96);

  auto hp = crear_ventana_win32(principal(), *m);
  ASSERT_TRUE(hp) << hp.error();
  HWND p = *hp;
  SetForegroundWindow(p);
  RECT cliente{};
  GetClientRect(p, &cliente);
  EXPECT_EQ(cliente.right, std::lround(1440 * m->escala));
  EXPECT_EQ(cliente.bottom, std::lround(900 * m->escala));
  const auto estilo = static_cast<DWORD>(GetWindowLongPtrW(p, GWL_STYLE));
  EXPECT_TRUE(estilo & WS_CAPTION);
  EXPECT_TRUE(estilo & WS_THICKFRAME);
  MINMAXINFO info{};
  SendMessageW(p, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT minimo{0, 0, info.ptMinTrackSize.x, info.ptMinTrackSize.y};
  minimo = interior_de(minimo, principal(), dpi);
  EXPECT_EQ(minimo.right - minimo.left, std::lround(1024 * m->escala));
  EXPECT_EQ(minimo.bottom - minimo.top, std::lround(640 * m->escala));

  auto hs = crear_ventana_win32(salida(), *m);
  ASSERT_TRUE(hs) << hs.error();
  HWND s = *hs;
  EXPECT_TRUE(IsWindowVisible(s));
  EXPECT_NE(GetForegroundWindow(), s) << "shown without taking focus";
  const auto estilo_s = static_cast<DWORD>(GetWindowLongPtrW(s, GWL_STYLE));
  const auto extendido_s = static_cast<DWORD>(GetWindowLongPtrW(s, GWL_EXSTYLE));
  EXPECT_TRUE(estilo_s & WS_POPUP);
  EXPECT_FALSE(estilo_s & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_TRUE(extendido_s & WS_EX_TOOLWINDOW) << "not on the taskbar";
  RECT cs{};
  GetClientRect(s, &cs);
  EXPECT_EQ(cs.right, 1080);
  EXPECT_EQ(cs.bottom, 1920);

  DestroyWindow(s);
  DestroyWindow(p);
}

// Dispatches what is already queued, as the loop would before anything else happens.
void atender_lo_pendiente() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
}

std::wstring clase_de(HWND hwnd) {
  wchar_t nombre[256] = {};
  GetClassNameW(hwnd, nombre, 256);
  return nombre;
}

TEST(ventana_win32, LaVentanaCapturadaLlevaClaseDeNavegadorYNoSeQuedaMinimizada) {
  AjustesDeVentana con_marco = principal();
  con_marco.capturada = true;
  EXPECT_FALSE(estilos_de(con_marco).estilo & WS_MINIMIZEBOX);
  EXPECT_TRUE(estilos_de(principal()).estilo & WS_MINIMIZEBOX);

  const auto m = monitor_principal();
  ASSERT_TRUE(m);
  AjustesDeVentana a = salida();
  a.capturada = true;
  auto hs = crear_ventana_win32(a, *m);
  ASSERT_TRUE(hs) << hs.error();
  HWND s = *hs;
  auto hp = crear_ventana_win32(principal(), *m);
  ASSERT_TRUE(hp) << hp.error();
  // Streaming software picks its browser-safe capture by this part of the name.
  EXPECT_NE(clase_de(s).find(L"Chrome"), std::wstring::npos);
  EXPECT_EQ(clase_de(*hp).find(L"Chrome"), std::wstring::npos);

  // The taskbar's and the system menu's request is refused.
  SendMessageW(s, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsIconic(s));
  // A minimise that does not ask is undone by the next turn of the loop, without taking focus.
  SetForegroundWindow(*hp);
  ShowWindow(s, SW_MINIMIZE);
  atender_lo_pendiente();
  EXPECT_FALSE(IsIconic(s));
  EXPECT_TRUE(IsWindowVisible(s));
  EXPECT_NE(GetForegroundWindow(), s);
  // Other windows minimise as usual.
  ShowWindow(*hp, SW_MINIMIZE);
  atender_lo_pendiente();
  EXPECT_TRUE(IsIconic(*hp));

  DestroyWindow(*hp);
  DestroyWindow(s);
}

}  // namespace
}  // namespace brevantix::windows
