#include <windows.h>

#include <memory>

#include "plataforma/comun/hilo_del_sistema.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix {

namespace {

DWORD WINAPI correr(void* datos) {
  (*static_cast<const std::function<void()>*>(datos))();
  return 0;
}

DWORD WINAPI correr_y_soltar(void* datos) {
  const std::unique_ptr<std::function<void()>> cuerpo(static_cast<std::function<void()>*>(datos));
  (*cuerpo)();
  return 0;
}

}  // namespace

Hecho esperar_hilo_del_sistema(std::size_t bytes_de_pila, const std::function<void()>& cuerpo) {
  // The size is what the thread may grow to (reserved), not what it commits at once.
  HANDLE hilo = CreateThread(nullptr, bytes_de_pila, correr, const_cast<std::function<void()>*>(&cuerpo),
                             STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (hilo == nullptr) return fallo(windows::texto_de_error(GetLastError()));
  WaitForSingleObject(hilo, INFINITE);
  CloseHandle(hilo);
  return {};
}

// A Win32 thread whose handle is closed at once, not std::thread::detach: winpthreads' detach racing the
// thread's own end loses wake-ups of condition variables and futures the thread has just signalled
// (measured under Wine: a promise set by a thread detached right after its start was never seen ready).
Hecho lanzar_hilo_suelto(std::function<void()> cuerpo) {
  auto datos = std::make_unique<std::function<void()>>(std::move(cuerpo));
  HANDLE hilo = CreateThread(nullptr, 0, correr_y_soltar, datos.get(), 0, nullptr);
  if (hilo == nullptr) return fallo(windows::texto_de_error(GetLastError()));
  datos.release();
  CloseHandle(hilo);
  return {};
}

}  // namespace brevantix
