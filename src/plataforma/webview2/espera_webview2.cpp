/*
 * Runs the thread's message loop inside a call until a condition turns true; already true, it
 * returns without taking a message, otherwise it rechecks after each message.
 */
#include "plataforma/webview2/espera_webview2.hpp"

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

Hecho esperar_con_mensajes(const std::function<bool()>& listo) {
  while (!listo()) {
    MSG m;
    const BOOL r = GetMessageW(&m, nullptr, 0, 0);
    if (r == -1) return fallo(error_del_sistema("GetMessageW"));
    if (r == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return fallo("the window system is shutting down");
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return {};
}

}  // namespace brevantix::windows
