#include "maquina/consulta_del_equipo.hpp"

#include <array>
#include <future>
#include <memory>
#include <thread>

#include "plataforma/texto.hpp"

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
  std::promise<std::string> entrega;
  auto texto = entrega.get_future();
  try {
    std::thread([hijo, entrega = std::move(entrega)]() mutable {
      std::string leido;
      std::array<char, 4096> trozo;
      for (;;) {
        auto n = hijo->leer(trozo);
        if (!n || *n == 0) break;  // a read error keeps what was read
        leido.append(trozo.data(), *n);
      }
      entrega.set_value(utf8_con_reemplazos(leido));
    }).detach();
  } catch (const std::system_error&) {
    // No reader: the output cannot arrive, as when the deadline passes.
  }

  if (texto.valid() && texto.wait_until(limite) == std::future_status::ready) {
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
