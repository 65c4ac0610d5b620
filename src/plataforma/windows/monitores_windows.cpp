#include "plataforma/windows/monitores_windows.hpp"

#include <windows.h>

#include <shellscalingapi.h>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

AreaFisica area(const RECT& r) {
  return {{r.left, r.top}, {static_cast<std::uint32_t>(r.right - r.left), static_cast<std::uint32_t>(r.bottom - r.top)}};
}

std::optional<Monitor> registro(HMONITOR m) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(m, &info)) return std::nullopt;
  UINT dpi_x = 96, dpi_y = 96;
  if (FAILED(GetDpiForMonitor(m, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) || dpi_x == 0) dpi_x = 96;
  const AreaFisica todo = area(info.rcMonitor);
  return Monitor{a_utf8(info.szDevice), todo.tamano, todo.posicion, area(info.rcWork), dpi_x / 96.0};
}

}  // namespace

Hecho activar_dpi_por_monitor() {
  // Already per-monitor, by the manifest or an earlier call (a thread takes the process's awareness unless it
  // sets its own, which this program never does).
  if (GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) == DPI_AWARENESS_PER_MONITOR_AWARE) return {};
  if (SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return {};
  // Systems without v2 (Windows 10 before 1703, Wine 8) still scale per monitor with v1; only the
  // non-client area and dialogs are then left unscaled.
  if (SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return {};
  return fallo(error_del_sistema("per-monitor DPI awareness"));
}

std::vector<Monitor> todos_los_monitores() {
  std::vector<Monitor> lista;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM datos) -> BOOL {
        if (auto r = registro(m)) reinterpret_cast<std::vector<Monitor>*>(datos)->push_back(std::move(*r));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&lista));
  return lista;
}

std::optional<Monitor> monitor_de_ventana(HWND hwnd) {
  HMONITOR m = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL);
  return m ? registro(m) : std::nullopt;
}

std::optional<Monitor> monitor_principal() {
  // With no monitor at the origin the system names its primary one.
  HMONITOR m = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  return m ? registro(m) : std::nullopt;
}

}  // namespace brevantix::windows
