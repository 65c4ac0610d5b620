#include "maquina/consulta_del_equipo.hpp"

#include <array>
#include <future>
#include <memory>

#include "plataforma/comun/hilo_del_sistema.hpp"
#include "plataforma/comun/texto.hpp"

namespace brevantix {

ConsultaDelEquipo consulta_del_equipo(Procesos& procesos) {
  // Without the program there is nothing to run: an empty path fails to start, and the facts stay empty.
  auto orden = procesos.orden_del_equipo();
  if (!orden) return {};
  return {std::move(orden->programa), std::move(orden->argumentos)};
}

std::string ejecutar_consulta(Procesos& procesos, const ConsultaDelEquipo& consulta) {
  auto lanzado = procesos.lanzar(consulta.programa, consulta.argumentos);
  if (!lanzado) return {};
  const auto limite = std::chrono::steady_clock::now() + consulta.plazo;
  std::shared_ptr<ProcesoHijo> hijo = std::move(*lanzado);

  // The reader owns its share of the child, so a reader still blocked after we give up stays valid.
  auto entrega = std::make_shared<std::promise<std::string>>();
  auto texto = entrega->get_future();
  // Without a reader the output cannot arrive: the dropped promise ends the wait, as a passed deadline would.
  (void)lanzar_hilo_suelto([hijo, entrega = std::move(entrega)] {
    std::string leido;
    std::array<char, 4096> trozo;
    for (;;) {
      auto n = hijo->leer(trozo);
      if (!n || *n == 0) break;  // a read error keeps what was read
      leido.append(trozo.data(), *n);
    }
    entrega->set_value(utf8_con_reemplazos(leido));
  });

  if (texto.wait_until(limite) == std::future_status::ready) {
    try {
      std::string salida = texto.get();
      hijo->esperar();
      return salida;
    } catch (const std::future_error&) {
      // The reader ended without handing anything over.
    }
  }
  hijo->matar();
  hijo->esperar();
  return {};
}

}  // namespace brevantix
