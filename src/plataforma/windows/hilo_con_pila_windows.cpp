#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "plataforma/hilo_con_pila.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix {

namespace {

struct Encargo {
  const std::function<void()>& trabajo;
  std::optional<std::string> excepcion;
};

DWORD WINAPI correr(void* datos) {
  // An exception must not leave the thread's start routine: it comes back as the failure.
  auto& encargo = *static_cast<Encargo*>(datos);
  try {
    encargo.trabajo();
  } catch (const std::exception& ex) {
    encargo.excepcion = ex.what();
  } catch (...) {
    encargo.excepcion = "unknown exception";
  }
  return 0;
}

}  // namespace

Hecho ejecutar_con_pila(std::size_t bytes_de_pila, const std::function<void()>& trabajo) {
  Encargo encargo{trabajo, std::nullopt};
  // The size is what the thread may grow to (reserved), not what it commits at once.
  HANDLE hilo = CreateThread(nullptr, bytes_de_pila, correr, &encargo, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (hilo == nullptr) return fallo(windows::texto_de_error(GetLastError()));
  WaitForSingleObject(hilo, INFINITE);
  CloseHandle(hilo);
  if (encargo.excepcion) return fallo(*encargo.excepcion);
  return {};
}

}  // namespace brevantix
