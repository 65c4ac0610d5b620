#include <pthread.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "plataforma/comun/hilo_del_sistema.hpp"
#include "plataforma/posix/error_del_sistema_posix.hpp"

namespace brevantix {

Hecho esperar_hilo_del_sistema(std::size_t bytes_de_pila, const std::function<void()>& cuerpo) {
  pthread_attr_t atributos;
  if (int e = pthread_attr_init(&atributos); e != 0) return fallo(posix::texto_de_error(e));
  int e = pthread_attr_setstacksize(&atributos, bytes_de_pila);
  pthread_t hilo{};
  if (e == 0) {
    e = pthread_create(
        &hilo, &atributos,
        [](void* datos) -> void* {
          (*static_cast<const std::function<void()>*>(datos))();
          return nullptr;
        },
        const_cast<std::function<void()>*>(&cuerpo));
  }
  pthread_attr_destroy(&atributos);
  if (e != 0) return fallo(posix::texto_de_error(e));
  pthread_join(hilo, nullptr);
  return {};
}

Hecho lanzar_hilo_suelto(std::function<void()> cuerpo) {
  try {
    std::thread(std::move(cuerpo)).detach();
  } catch (const std::system_error& e) {
    return fallo(e.what());
  }
  return {};
}

}  // namespace brevantix
