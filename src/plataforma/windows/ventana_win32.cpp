#include "plataforma/windows/ventana_win32.hpp"

#include <cmath>
#include <memory>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr wchar_t clase[] = L"BrevantixVentana";
// The class of a captured window. Streaming software's automatic window capture uses Windows Graphics
// Capture, the only method that sees a GPU-composed window, for browser classes only, which it recognises by
// "Chrome" or "Mozilla" in the class name; with any other name it falls back to a method that shows a black or
// white frame for a Chromium-rendered window. Ours is rendered by Chromium, so its name says so.
constexpr wchar_t clase_capturada[] = L"BrevantixSalida_Chrome_WidgetWin";

// Posted to a captured window the system minimised anyway, to show it again once the minimise is over.
constexpr UINT mensaje_restaurar = WM_APP + 1;

struct DatosDeVentana {
  std::optional<TamanoLogico> minimo;
  bool al_fondo;
  bool capturada;
  AvisosDeVentana avisos;
};

void avisar(const std::function<void(HWND)>& aviso, HWND hwnd) {
  if (aviso) aviso(hwnd);
}

LRESULT CALLBACK procedimiento(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  auto* datos = reinterpret_cast<DatosDeVentana*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (mensaje) {
    case WM_NCCREATE: {
      auto* creacion = reinterpret_cast<CREATESTRUCTW*>(l);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creacion->lpCreateParams));
      break;
    }
    case WM_GETMINMAXINFO:
      // The minimum is of the inner size, at the window's current scale.
      if (datos && datos->minimo) {
        const double escala = escala_de_ventana(hwnd);
        const SIZE minimo = tamano_exterior(hwnd, fisico(datos->minimo->ancho, escala), fisico(datos->minimo->alto, escala));
        reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {minimo.cx, minimo.cy};
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // The taskbar, the system menu and Win+Down ask through here; a captured window stays on screen.
      if (datos && datos->capturada && (w & 0xFFF0) == SC_MINIMIZE) return 0;
      break;
    case WM_SIZE:
      // What bypasses the system command (Win+M, another program's ShowWindow) is undone at once.
      if (datos && datos->capturada && w == SIZE_MINIMIZED) PostMessageW(hwnd, mensaje_restaurar, 0, 0);
      if (datos) avisar(datos->avisos.al_cambiar_tamano, hwnd);
      break;
    case mensaje_restaurar:
      if (IsIconic(hwnd)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
      return 0;
    case WM_MOVE:
      if (datos) avisar(datos->avisos.al_mover, hwnd);
      break;
    case WM_SETFOCUS:
      if (datos) avisar(datos->avisos.al_enfocar, hwnd);
      break;
    case WM_DPICHANGED: {
      // The system's suggestion keeps the window's logical size on the new monitor.
      const auto* r = reinterpret_cast<const RECT*>(l);
      SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
      if (datos && datos->al_fondo) reinterpret_cast<WINDOWPOS*>(l)->hwndInsertAfter = HWND_BOTTOM;
      break;
    case WM_DESTROY:
      if (datos) avisar(datos->avisos.al_destruir, hwnd);
      break;
    case WM_NCDESTROY:
      delete datos;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, mensaje, w, l);
}

Hecho registrar_clase(const wchar_t* nombre) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedimiento;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.lpszClassName = nombre;
  if (RegisterClassExW(&c) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return {};
  return fallo(error_del_sistema("RegisterClassExW"));
}

const wchar_t* clase_de_ventana(const AjustesDeVentana& a) { return a.capturada ? clase_capturada : clase; }

}  // namespace

LONG fisico(double logico, double escala) { return static_cast<LONG>(std::lround(logico * escala)); }

double escala_de_ventana(HWND hwnd) { return GetDpiForWindow(hwnd) / 96.0; }

SIZE tamano_exterior(HWND hwnd, LONG ancho, LONG alto) {
  RECT r{0, 0, ancho, alto};
  const auto estilo = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto extendido = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  AdjustWindowRectExForDpi(&r, estilo, FALSE, extendido, GetDpiForWindow(hwnd));
  return {r.right - r.left, r.bottom - r.top};
}

EstilosDeVentana estilos_de(const AjustesDeVentana& a) {
  DWORD estilo = a.decoraciones ? WS_OVERLAPPEDWINDOW : WS_POPUP;
  if (!a.redimensionable) estilo &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (a.capturada) estilo &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
  // A window kept out of focus is only shown without activation: WS_EX_NOACTIVATE would also take it off
  // the taskbar and keep a click from ever focusing it.
  DWORD extendido = a.en_barra_de_tareas ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (a.siempre_encima) extendido |= WS_EX_TOPMOST;
  return {estilo, extendido};
}

RECT rectangulo_inicial(const AjustesDeVentana& a, const Monitor& m) {
  const auto [estilo, extendido] = estilos_de(a);
  RECT r{0, 0, fisico(a.tamano.ancho, m.escala), fisico(a.tamano.alto, m.escala)};
  AdjustWindowRectExForDpi(&r, estilo, FALSE, extendido, static_cast<UINT>(std::lround(m.escala * 96)));
  const LONG ancho = r.right - r.left, alto = r.bottom - r.top;
  if (!a.centrada) return {m.posicion.x, m.posicion.y, m.posicion.x + ancho, m.posicion.y + alto};
  const auto& t = m.area_de_trabajo;
  const LONG x = t.posicion.x + (static_cast<LONG>(t.tamano.ancho) - ancho) / 2;
  const LONG y = t.posicion.y + (static_cast<LONG>(t.tamano.alto) - alto) / 2;
  return {x, y, x + ancho, y + alto};
}

Resultado<HWND> crear_ventana_win32(const AjustesDeVentana& a, const Monitor& monitor, AvisosDeVentana avisos) {
  const wchar_t* nombre_de_clase = clase_de_ventana(a);
  if (auto r = registrar_clase(nombre_de_clase); !r) return fallo(r.error());
  const auto [estilo, extendido] = estilos_de(a);
  const RECT r = rectangulo_inicial(a, monitor);
  auto datos = std::make_unique<DatosDeVentana>(DatosDeVentana{a.tamano_minimo, a.al_fondo, a.capturada, std::move(avisos)});
  HWND hwnd = CreateWindowExW(extendido, nombre_de_clase, a_utf16(a.titulo).c_str(), estilo, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), datos.get());
  if (!hwnd) return fallo(error_del_sistema("CreateWindowExW"));
  datos.release();  // the window owns it now
  if (a.visible) ShowWindow(hwnd, a.enfocar_al_mostrar ? SW_SHOW : SW_SHOWNOACTIVATE);
  return hwnd;
}

void fijar_al_fondo_win32(HWND hwnd, bool si) {
  if (auto* datos = reinterpret_cast<DatosDeVentana*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) datos->al_fondo = si;
  if (si) SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace brevantix::windows
