#pragma once
// The system's half of start-up, declared once and written once per system (cableado_<system>.cpp): what is
// taken as the process starts, and which real service stands behind each platform interface.

#include <functional>
#include <memory>

#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {

class Cableado {
 public:
  // At process start, before any thread: what an update and a restart need later (the executable's path and
  // the command line, taken now because an installed update replaces the file), and the system's own
  // start-of-process chores.
  Cableado(int argc, char** argv);
  ~Cableado();
  Cableado(const Cableado&) = delete;
  Cableado& operator=(const Cableado&) = delete;

  // Outlives every run: the program starts again after the services are gone.
  Reinicio& reinicio();

  // Makes every real service for one run, hands them to `correr`, and ends them before returning its status.
  int con_servicios(const std::function<int(Plataforma&)>& correr);

 private:
  struct Proceso;
  std::unique_ptr<Proceso> proceso_;
};

}  // namespace brevantix
