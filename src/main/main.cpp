// The program's entry, the same on every system: the system's wiring makes the services, the portable
// start-up runs on them, and the program starts again afterwards when it was asked to.
#include <iostream>

#include "main/arranque.hpp"
#include "main/cableado.hpp"

int main(int argc, char** argv) {
  using namespace brevantix;
  Cableado cableado(argc, argv);
  return ejecutar_programa(
      cableado.reinicio(), [&] { return cableado.con_servicios([](Plataforma& p) { return arrancar(p, std::cerr); }); },
      std::cerr);
}
