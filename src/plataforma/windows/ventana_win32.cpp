#include "plataforma/windows/ventana_win32.hpp"

#include <cmath>
#include <memory>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr wchar_t clase[] = L"BrevantixVentana";

struct DatosDeVentana {
  std::optional<TamanoLogico> minimo;
  bool al_fondo;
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
    case WM_SIZE:
      if (datos) avisar(datos->avisos.al_cambiar_tamano, hwnd);
      break;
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

Hecho registrar_clase() {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedimiento;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.lpszClassName = clase;
  if (RegisterClassExW(&c) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return {};
  return fallo(error_del_sistema("RegisterClassExW"));
}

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
  if (auto r = registrar_clase(); !r) return fallo(r.error());
  const auto [estilo, extendido] = estilos_de(a);
  const RECT r = rectangulo_inicial(a, monitor);
  auto datos = std::make_unique<DatosDeVentana>(DatosDeVentana{a.tamano_minimo, a.al_fondo, std::move(avisos)});
  HWND hwnd = CreateWindowExW(extendido, clase, a_utf16(a.titulo).c_str(), estilo, r.left, r.top, r.right - r.left,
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
