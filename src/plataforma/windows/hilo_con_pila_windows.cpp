#include <windows.h>

#include "plataforma/hilo_del_sistema.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix {

namespace {

DWORD WINAPI correr(void* datos) {
  (*static_cast<const std::function<void()>*>(datos))();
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

}  // namespace brevantix
