#pragma once
// From process start to process end: the start-up sequence, the setup step and the ending rules.

#include <functional>
#include <ostream>

#include "plataforma/servicios/plataforma.hpp"

namespace brevantix {

// Runs the program on these services and gives the process exit status.
int arrancar(Plataforma& plataforma, std::ostream& errores);

// The whole run: `correr` builds the services, runs the program and ends, and its services with it (the
// single-instance name and the keys are free by then); then the program starts again when it was asked
// to, and a restart that fails is reported with status 101.
int ejecutar_programa(Reinicio& reinicio, const std::function<int()>& correr, std::ostream& errores);

// Setup step, run once on the UI thread when the loop is ready; it never fails.
class Shell;
struct Aplicacion;
void paso_de_preparacion(Aplicacion& app);

// A later start of the program: the main window, if any, is restored, shown and focused.
void al_segundo_arranque(Shell& shell);

}  // namespace brevantix
