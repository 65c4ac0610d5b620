#include "plataforma/hilo_con_pila.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

namespace brevantix {

namespace {

struct Encargo {
  const std::function<void()>& trabajo;
  std::optional<std::string> excepcion;
};

}  // namespace

Hecho ejecutar_con_pila(std::size_t bytes_de_pila, const std::function<void()>& trabajo) {
  pthread_attr_t atributos;
  if (int e = pthread_attr_init(&atributos); e != 0) return fallo(std::strerror(e));
  int e = pthread_attr_setstacksize(&atributos, bytes_de_pila);
  pthread_t hilo{};
  Encargo encargo{trabajo, std::nullopt};
  if (e == 0) {
    e = pthread_create(
        &hilo, &atributos,
        [](void* datos) -> void* {
          // An exception must not leave the thread's start routine: it comes back as the failure.
          auto& encargo = *static_cast<Encargo*>(datos);
          try {
            encargo.trabajo();
          } catch (const std::exception& ex) {
            encargo.excepcion = ex.what();
          } catch (...) {
            encargo.excepcion = "unknown exception";
          }
          return nullptr;
        },
        &encargo);
  }
  pthread_attr_destroy(&atributos);
  if (e != 0) return fallo(std::strerror(e));
  pthread_join(hilo, nullptr);
  if (encargo.excepcion) return fallo(*encargo.excepcion);
  return {};
}

}  // namespace brevantix
