/*
 * Carries out the operations of a native window on the state it shares with the shell, an
 * `EstadoDeVentanaHwnd`. Window matters go straight to Win32 through the `hwnd`, while page
 * matters go to the `puente`. Once `soltar_vista` has emptied the state, page calls take a
 * fallback instead of reaching the web view. Sizes given or returned are those of the inner area
 * in physical pixels, except where a logical size is converted first.
 */
#include "plataforma/webview2/ventana_hwnd.hpp"

#include "plataforma/webview2/puente_webview2.hpp"
#include "plataforma/windows/monitores_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"
#include "plataforma/windows/ventana_win32.hpp"

namespace brevantix::windows {
namespace {

// Sets the inner size, in physical pixels, keeping the window where it is.
Hecho poner_tamano_interior(HWND hwnd, LONG ancho, LONG alto) {
  // SetWindowPos takes the outer size, so the frame is added first: were it 16 by 39 pixels, an
  // inner 800 by 600 would need 816 by 639.
  const SIZE exterior = tamano_exterior(hwnd, ancho, alto);
  if (!SetWindowPos(hwnd, nullptr, 0, 0, exterior.cx, exterior.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return fallo(error_del_sistema("SetWindowPos"));
  }
  return {};
}

}  // namespace

// The helpers are destroyed while the controller and the view still exist. Close shuts the web
// view down, which Release alone does not promise while others hold references. Nulling the
// pointers makes a second call harmless and lets `ajustar_vista` and `mostrar` skip the missing
// view.
void soltar_vista(EstadoDeVentanaHwnd& e) {
  e.vigilancia.reset();
  e.servidor.reset();
  e.puente.reset();
  if (e.controlador) {
    e.controlador->Close();
    e.controlador->Release();
    e.controlador = nullptr;
  }
  if (e.vista) {
    e.vista->Release();
    e.vista = nullptr;
  }
}

void ajustar_vista(const EstadoDeVentanaHwnd& e) {
  if (!e.hwnd || !e.controlador) return;
  RECT r{};
  GetClientRect(e.hwnd, &r);
  e.controlador->put_Bounds(r);
}

VentanaHwnd::VentanaHwnd(std::shared_ptr<EstadoDeVentanaHwnd> estado) : e_(std::move(estado)) {}

Resultado<std::string> VentanaHwnd::titulo() {
  // One extra character leaves room for the terminating zero, which the second call does not
  // count: "Hola" asks for 5, gets 4 back and is cut to 4. An empty title gives 0 and an empty
  // string.
  std::wstring t(static_cast<std::size_t>(GetWindowTextLengthW(e_->hwnd)) + 1, L'\0');
  t.resize(static_cast<std::size_t>(GetWindowTextW(e_->hwnd, t.data(), static_cast<int>(t.size()))));
  return a_utf8(t);
}

Hecho VentanaHwnd::fijar_titulo(std::string_view titulo) {
  const auto t = a_utf16(titulo);
  if (!SetWindowTextW(e_->hwnd, t.c_str())) return fallo(error_del_sistema("SetWindowTextW"));
  return {};
}

Resultado<TamanoFisico> VentanaHwnd::tamano_interior() {
  RECT r{};
  GetClientRect(e_->hwnd, &r);
  return TamanoFisico{static_cast<std::uint32_t>(r.right - r.left), static_cast<std::uint32_t>(r.bottom - r.top)};
}

Resultado<PosicionFisica> VentanaHwnd::posicion_exterior() {
  RECT r{};
  // These are screen coordinates, negative on a monitor left of or above the primary one.
  GetWindowRect(e_->hwnd, &r);
  return PosicionFisica{r.left, r.top};
}

Resultado<double> VentanaHwnd::escala() {
  return escala_de_ventana(e_->hwnd);
}

Resultado<std::optional<Monitor>> VentanaHwnd::monitor_actual() {
  return monitor_de_ventana(e_->hwnd);
}

Resultado<bool> VentanaHwnd::visible() {
  // Tells whether the window is shown, not whether it can be seen: a covered or minimised one
  // still counts.
  return IsWindowVisible(e_->hwnd) != FALSE;
}

Resultado<bool> VentanaHwnd::maximizada() {
  return IsZoomed(e_->hwnd) != FALSE;
}

Hecho VentanaHwnd::fijar_tamano_logico(TamanoLogico t) {
  // The window's own scale is used, so 800 logical units at 1.5 become 1200 pixels.
  const double s = escala_de_ventana(e_->hwnd);
  return poner_tamano_interior(e_->hwnd, fisico(t.ancho, s), fisico(t.alto, s));
}

Hecho VentanaHwnd::fijar_tamano_fisico(TamanoFisico t) {
  return poner_tamano_interior(e_->hwnd, static_cast<LONG>(t.ancho), static_cast<LONG>(t.alto));
}

Hecho VentanaHwnd::fijar_posicion(PosicionFisica p) {
  if (!SetWindowPos(e_->hwnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return fallo(error_del_sistema("SetWindowPos"));
  }
  return {};
}

Hecho VentanaHwnd::fijar_redimensionable(bool si) {
  auto estilo = static_cast<DWORD>(GetWindowLongPtrW(e_->hwnd, GWL_STYLE));
  // A frameless window has no border to drag either way.
  if (!(estilo & WS_CAPTION)) return {};
  // Measured before the style changes, since the same outer rectangle holds a different inner area
  // under another frame.
  RECT interior{};
  GetClientRect(e_->hwnd, &interior);
  const DWORD bordes = WS_THICKFRAME | WS_MAXIMIZEBOX;
  estilo = si ? (estilo | bordes) : (estilo & ~bordes);
  SetWindowLongPtrW(e_->hwnd, GWL_STYLE, static_cast<LONG_PTR>(estilo));
  // The inner size stays as it was; only the frame changes.
  SetWindowPos(e_->hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The inner rectangle starts at 0,0, so its right and bottom are the width and height.
  return poner_tamano_interior(e_->hwnd, interior.right, interior.bottom);
}

Hecho VentanaHwnd::fijar_siempre_encima(bool si) {
  // SWP_NOZORDER is left out here because the stacking order is the very thing being changed.
  if (!SetWindowPos(e_->hwnd, si ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
    return fallo(error_del_sistema("SetWindowPos"));
  }
  return {};
}

Hecho VentanaHwnd::fijar_al_fondo(bool si) {
  fijar_al_fondo_win32(e_->hwnd, si);
  return {};
}

Hecho VentanaHwnd::mostrar() {
  // ShowWindow returns whether the window was visible before, not an error, so its result is
  // ignored.
  ShowWindow(e_->hwnd, e_->enfocar_al_mostrar ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (e_->controlador) e_->controlador->put_IsVisible(TRUE);
  return {};
}

Hecho VentanaHwnd::desminimizar() {
  // Without the check, SW_RESTORE would also shrink a maximised window back to its normal size.
  if (IsIconic(e_->hwnd)) ShowWindow(e_->hwnd, SW_RESTORE);
  return {};
}

Hecho VentanaHwnd::enfocar() {
  // A later start allowed this process to come to the front (AllowSetForegroundWindow).
  SetForegroundWindow(e_->hwnd);
  // Keyboard focus can only be given to a window of the calling thread's message queue, hence the
  // UI thread.
  SetFocus(e_->hwnd);
  return {};
}

Hecho VentanaHwnd::alternar_maximizado() {
  ShowWindow(e_->hwnd, IsZoomed(e_->hwnd) ? SW_RESTORE : SW_MAXIMIZE);
  return {};
}

Hecho VentanaHwnd::iniciar_arrastre() {
  // As a press on the title bar: the system's move loop follows the pointer. Posted, so the caller does
  // not wait for the drag to end.
  POINT p{};
  GetCursorPos(&p);
  // The window that got the button press may hold the mouse capture, which would keep the move
  // loop from following the pointer.
  ReleaseCapture();
  PostMessageW(e_->hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
  return {};
}

Hecho VentanaHwnd::cerrar() {
  // Only queued: the call returns before the window procedure has dealt with the request, unlike
  // `destruir`, which destroys the window before returning.
  PostMessageW(e_->hwnd, WM_CLOSE, 0, 0);
  return {};
}

Hecho VentanaHwnd::navegar(std::string_view direccion) {
  if (!e_->puente) return fallo(texto_ventana_cerrada);
  return e_->puente->navegar(direccion);
}

Resultado<std::string> VentanaHwnd::direccion_actual() {
  if (!e_->puente) return std::string();
  return e_->puente->direccion_actual();
}

std::string VentanaHwnd::origen_del_documento() { return e_->puente ? e_->puente->origen_del_documento() : "null"; }

void VentanaHwnd::evaluar(const std::string& guion, std::function<void()> hecho) {
  // With no page to run the script, `hecho` is still called, at once, so that a caller waiting for
  // it goes on.
  if (!e_->puente) {
    hecho();
    return;
  }
  e_->puente->evaluar(guion, std::move(hecho));
}

void VentanaHwnd::destruir() {
  if (e_->hwnd) DestroyWindow(e_->hwnd);
}

}  // namespace brevantix::windows
