#include "plataforma/comun/tareas.hpp"

#include "plataforma/comun/barrera.hpp"

namespace brevantix {

Tareas::Tareas(unsigned trabajadores, unsigned bloqueantes) : trabajadores_(trabajadores), bloqueantes_(bloqueantes) {}

Tareas::~Tareas() { esperar(); }

std::function<void()> Tareas::envolver(std::function<void()> tarea) {
  {
    std::lock_guard l(cerrojo_);
    ++pendientes_;
  }
  return [this, tarea = std::move(tarea)] {
    // Counted as ended even when the body throws.
    struct AlTerminar {
      Tareas& t;
      ~AlTerminar() {
        std::lock_guard l(t.cerrojo_);
        if (--t.pendientes_ == 0) t.terminada_.notify_all();
      }
    } al_terminar{*this};
    con_barrera("a background task", tarea);
  };
}

void Tareas::lanzar(std::function<void()> tarea) { asio::post(trabajadores_, envolver(std::move(tarea))); }

void Tareas::lanzar_bloqueante(std::function<void()> tarea) { asio::post(bloqueantes_, envolver(std::move(tarea))); }

void Tareas::esperar() {
  trabajadores_.join();
  bloqueantes_.join();
}

bool Tareas::esperar_hasta(std::chrono::steady_clock::time_point plazo) {
  bool terminadas = false;
  {
    std::unique_lock l(cerrojo_);
    terminadas = terminada_.wait_until(l, plazo, [this] { return pendientes_ == 0; });
  }
  if (!terminadas) {
    // What has not started yet never will; what runs keeps its thread until it returns.
    trabajadores_.stop();
    bloqueantes_.stop();
    return false;
  }
  esperar();
  return true;
}

}  // namespace brevantix
