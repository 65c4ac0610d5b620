#include "plataforma/comun/hilo_con_pila.hpp"

#include <exception>
#include <optional>
#include <string>

#include "plataforma/comun/hilo_del_sistema.hpp"

namespace brevantix {

Hecho ejecutar_con_pila(std::size_t bytes_de_pila, const std::function<void()>& trabajo) {
  std::optional<std::string> excepcion;
  // An exception must not leave the thread's start routine: it comes back as the failure.
  auto hecho = esperar_hilo_del_sistema(bytes_de_pila, [&] {
    try {
      trabajo();
    } catch (const std::exception& ex) {
      excepcion = ex.what();
    } catch (...) {
      excepcion = "unknown exception";
    }
  });
  if (!hecho) return hecho;
  if (excepcion) return fallo(*excepcion);
  return {};
}

}  // namespace brevantix
