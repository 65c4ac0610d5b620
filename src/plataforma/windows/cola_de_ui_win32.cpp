#include "plataforma/windows/cola_de_ui_win32.hpp"

#include <utility>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

constexpr wchar_t clase[] = L"BrevantixColaDeUi";
constexpr UINT mensaje_de_trabajo = WM_APP + 1;

}  // namespace

Resultado<std::shared_ptr<ColaDeUiWin32>> ColaDeUiWin32::crear() {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedimiento;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = clase;
  if (!RegisterClassExW(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fallo(error_del_sistema("RegisterClassExW"));
  }
  std::shared_ptr<ColaDeUiWin32> cola(new ColaDeUiWin32());
  cola->ventana_ = CreateWindowExW(0, clase, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!cola->ventana_) return fallo(error_del_sistema("CreateWindowExW"));
  SetWindowLongPtrW(cola->ventana_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cola.get()));
  return cola;
}

ColaDeUiWin32::~ColaDeUiWin32() {
  // A window can only be destroyed by its own thread; elsewhere it goes with the thread.
  if (en_hilo_ui()) cerrar();
}

bool ColaDeUiWin32::en_hilo_ui() const { return std::this_thread::get_id() == hilo_ui_; }

void ColaDeUiWin32::publicar(std::function<void()> trabajo) {
  // Posted under the queue's lock: once `cerrar` has closed it, nothing reads the window any more.
  pendientes_.poner(std::move(trabajo), [this] { return PostMessageW(ventana_, mensaje_de_trabajo, 0, 0) != FALSE; });
}

LRESULT CALLBACK ColaDeUiWin32::procedimiento(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == mensaje_de_trabajo) {
    if (auto* cola = reinterpret_cast<ColaDeUiWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
      cola->pendientes_.vaciar();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, mensaje, w, l);
}

void ColaDeUiWin32::cerrar() {
  pendientes_.cerrar();
  if (HWND ventana = std::exchange(ventana_, nullptr)) {
    SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
    DestroyWindow(ventana);
  }
}

}  // namespace brevantix::windows
