#include "plataforma/tareas.hpp"

#include "plataforma/barrera.hpp"

namespace brevantix {

Tareas::Tareas(unsigned trabajadores, unsigned bloqueantes) : trabajadores_(trabajadores), bloqueantes_(bloqueantes) {}

Tareas::~Tareas() { esperar(); }

void Tareas::lanzar(std::function<void()> tarea) {
  asio::post(trabajadores_, [t = std::move(tarea)] { con_barrera("a background task", t); });
}

void Tareas::esperar() {
  trabajadores_.join();
  bloqueantes_.join();
}

}  // namespace brevantix
