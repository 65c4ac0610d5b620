#include "plataforma/webview2/ventana_hwnd.hpp"

#include "plataforma/webview2/puente_webview2.hpp"
#include "plataforma/windows/monitores_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"
#include "plataforma/windows/ventana_win32.hpp"

namespace brevantix::windows {
namespace {

// Sets the inner size, in physical pixels, keeping the window where it is.
Hecho poner_tamano_interior(HWND hwnd, LONG ancho, LONG alto) {
  const SIZE exterior = tamano_exterior(hwnd, ancho, alto);
  if (!SetWindowPos(hwnd, nullptr, 0, 0, exterior.cx, exterior.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return fallo(error_del_sistema("SetWindowPos"));
  }
  return {};
}

}  // namespace

void ajustar_vista(const EstadoDeVentanaHwnd& e) {
  if (!e.hwnd || !e.controlador) return;
  RECT r{};
  GetClientRect(e.hwnd, &r);
  e.controlador->put_Bounds(r);
}

VentanaHwnd::VentanaHwnd(std::shared_ptr<EstadoDeVentanaHwnd> estado, std::shared_ptr<HiloUi> ui)
    : estado_(std::move(estado)), ui_(std::move(ui)) {}

template <class F>
auto VentanaHwnd::viva(F&& f) -> std::invoke_result_t<F, EstadoDeVentanaHwnd&> {
  using R = std::invoke_result_t<F, EstadoDeVentanaHwnd&>;
  return en_ui(*ui_, [estado = estado_, f = std::forward<F>(f)]() mutable -> R {
    if (!estado->hwnd) return fallo(texto_ventana_cerrada);
    return f(*estado);
  });
}

std::string VentanaHwnd::etiqueta() const { return estado_->etiqueta; }

Resultado<std::string> VentanaHwnd::titulo() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<std::string> {
    std::wstring t(static_cast<std::size_t>(GetWindowTextLengthW(e.hwnd)) + 1, L'\0');
    t.resize(static_cast<std::size_t>(GetWindowTextW(e.hwnd, t.data(), static_cast<int>(t.size()))));
    return a_utf8(t);
  });
}

Hecho VentanaHwnd::fijar_titulo(std::string_view titulo) {
  return viva([t = a_utf16(titulo)](EstadoDeVentanaHwnd& e) -> Hecho {
    if (!SetWindowTextW(e.hwnd, t.c_str())) return fallo(error_del_sistema("SetWindowTextW"));
    return {};
  });
}

Resultado<TamanoFisico> VentanaHwnd::tamano_interior() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<TamanoFisico> {
    RECT r{};
    GetClientRect(e.hwnd, &r);
    return TamanoFisico{static_cast<std::uint32_t>(r.right - r.left), static_cast<std::uint32_t>(r.bottom - r.top)};
  });
}

Resultado<PosicionFisica> VentanaHwnd::posicion_exterior() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<PosicionFisica> {
    RECT r{};
    GetWindowRect(e.hwnd, &r);
    return PosicionFisica{r.left, r.top};
  });
}

Resultado<double> VentanaHwnd::escala() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<double> { return escala_de_ventana(e.hwnd); });
}

Resultado<std::optional<Monitor>> VentanaHwnd::monitor_actual() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<std::optional<Monitor>> { return monitor_de_ventana(e.hwnd); });
}

Resultado<bool> VentanaHwnd::visible() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<bool> { return IsWindowVisible(e.hwnd) != FALSE; });
}

Resultado<bool> VentanaHwnd::maximizada() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<bool> { return IsZoomed(e.hwnd) != FALSE; });
}

Hecho VentanaHwnd::fijar_tamano_logico(TamanoLogico t) {
  return viva([t](EstadoDeVentanaHwnd& e) -> Hecho {
    const double s = escala_de_ventana(e.hwnd);
    return poner_tamano_interior(e.hwnd, fisico(t.ancho, s), fisico(t.alto, s));
  });
}

Hecho VentanaHwnd::fijar_tamano_fisico(TamanoFisico t) {
  return viva([t](EstadoDeVentanaHwnd& e) -> Hecho {
    return poner_tamano_interior(e.hwnd, static_cast<LONG>(t.ancho), static_cast<LONG>(t.alto));
  });
}

Hecho VentanaHwnd::fijar_posicion(PosicionFisica p) {
  return viva([p](EstadoDeVentanaHwnd& e) -> Hecho {
    if (!SetWindowPos(e.hwnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
      return fallo(error_del_sistema("SetWindowPos"));
    }
    return {};
  });
}

Hecho VentanaHwnd::fijar_redimensionable(bool si) {
  return viva([si](EstadoDeVentanaHwnd& e) -> Hecho {
    auto estilo = static_cast<DWORD>(GetWindowLongPtrW(e.hwnd, GWL_STYLE));
    // A frameless window has no border to drag either way.
    if (!(estilo & WS_CAPTION)) return {};
    RECT interior{};
    GetClientRect(e.hwnd, &interior);
    const DWORD bordes = WS_THICKFRAME | WS_MAXIMIZEBOX;
    estilo = si ? (estilo | bordes) : (estilo & ~bordes);
    SetWindowLongPtrW(e.hwnd, GWL_STYLE, static_cast<LONG_PTR>(estilo));
    // The inner size stays as it was; only the frame changes.
    SetWindowPos(e.hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return poner_tamano_interior(e.hwnd, interior.right, interior.bottom);
  });
}

Hecho VentanaHwnd::fijar_siempre_encima(bool si) {
  return viva([si](EstadoDeVentanaHwnd& e) -> Hecho {
    if (!SetWindowPos(e.hwnd, si ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
      return fallo(error_del_sistema("SetWindowPos"));
    }
    return {};
  });
}

Hecho VentanaHwnd::fijar_al_fondo(bool si) {
  return viva([si](EstadoDeVentanaHwnd& e) -> Hecho {
    fijar_al_fondo_win32(e.hwnd, si);
    return {};
  });
}

Hecho VentanaHwnd::mostrar() {
  return viva([](EstadoDeVentanaHwnd& e) -> Hecho {
    ShowWindow(e.hwnd, e.enfocar_al_mostrar ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (e.controlador) e.controlador->put_IsVisible(TRUE);
    return {};
  });
}

Hecho VentanaHwnd::desminimizar() {
  return viva([](EstadoDeVentanaHwnd& e) -> Hecho {
    if (IsIconic(e.hwnd)) ShowWindow(e.hwnd, SW_RESTORE);
    return {};
  });
}

Hecho VentanaHwnd::enfocar() {
  return viva([](EstadoDeVentanaHwnd& e) -> Hecho {
    // A later start allowed this process to come to the front (AllowSetForegroundWindow).
    SetForegroundWindow(e.hwnd);
    SetFocus(e.hwnd);
    return {};
  });
}

Hecho VentanaHwnd::alternar_maximizado() {
  return viva([](EstadoDeVentanaHwnd& e) -> Hecho {
    ShowWindow(e.hwnd, IsZoomed(e.hwnd) ? SW_RESTORE : SW_MAXIMIZE);
    return {};
  });
}

Hecho VentanaHwnd::iniciar_arrastre() {
  return viva([](EstadoDeVentanaHwnd& e) -> Hecho {
    // As a press on the title bar: the system's move loop follows the pointer. Posted, so the caller does
    // not wait for the drag to end.
    POINT p{};
    GetCursorPos(&p);
    ReleaseCapture();
    PostMessageW(e.hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
    return {};
  });
}

Hecho VentanaHwnd::cerrar() {
  return viva([](EstadoDeVentanaHwnd& e) -> Hecho {
    PostMessageW(e.hwnd, WM_CLOSE, 0, 0);
    return {};
  });
}

Hecho VentanaHwnd::navegar(std::string_view direccion) {
  return viva([d = std::string(direccion)](EstadoDeVentanaHwnd& e) -> Hecho {
    if (!e.puente) return fallo(texto_ventana_cerrada);
    return e.puente->navegar(e.etiqueta, d);
  });
}

Resultado<std::string> VentanaHwnd::direccion_actual() {
  return viva([](EstadoDeVentanaHwnd& e) -> Resultado<std::string> {
    if (!e.vista) return std::string();
    LPWSTR uri = nullptr;
    if (FAILED(e.vista->get_Source(&uri)) || !uri) return std::string();
    std::string texto = a_utf8(uri);
    CoTaskMemFree(uri);
    return texto;
  });
}

}  // namespace brevantix::windows
