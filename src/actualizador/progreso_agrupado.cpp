/*
 * Wraps a set of progress notices in another that joins small byte counts into fewer reports. The
 * three returned functions share one state through a shared pointer, so copies of them keep
 * counting together and the state lives as long as any copy.
 */
#include "actualizador/progreso_agrupado.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace brevantix::actualizador {

AvisosDeProgreso agrupar_avances(AvisosDeProgreso avisos, std::chrono::milliseconds intervalo, Reloj reloj) {
  // One download's reports come from the thread that runs it, one after another.
  struct Estado {
    AvisosDeProgreso destino;
    std::chrono::milliseconds intervalo;
    Reloj reloj;
    std::size_t pendientes = 0;
    std::optional<std::chrono::steady_clock::time_point> ultimo;
    void soltar() {
      if (pendientes == 0) return;
      // The destination functions are called untested, so `avisos` must have all three set.
      destino.al_recibir(std::exchange(pendientes, 0));
      ultimo = reloj();
    }
  };
  auto e = std::make_shared<Estado>(Estado{std::move(avisos), intervalo, std::move(reloj)});
  return {
      [e](std::optional<std::uint64_t> longitud) {
        e->pendientes = 0;
        e->ultimo.reset();
        e->destino.al_empezar(longitud);
      },
      [e](std::size_t bytes) {
        e->pendientes += bytes;
        // The first chunk passes at once. With a 100 ms interval, chunks at 0, 40 and 110 ms give
        // two reports, the second joining the last two chunks.
        if (!e->ultimo || e->reloj() - *e->ultimo >= e->intervalo) e->soltar();
      },
      [e] {
        e->soltar();
        e->destino.al_terminar();
      },
  };
}

}  // namespace brevantix::actualizador
