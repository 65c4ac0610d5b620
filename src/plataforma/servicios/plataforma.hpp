#pragma once
// Every platform service the program uses; the system's wiring (main/cableado_<system>.cpp) makes the real
// ones, tests wire doubles.

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/carpetas.hpp"
#include "plataforma/servicios/descargador.hpp"
#include "plataforma/servicios/http.hpp"
#include "plataforma/servicios/instalador.hpp"
#include "plataforma/servicios/instancia_unica.hpp"
#include "plataforma/servicios/llavero.hpp"
#include "plataforma/servicios/procesos.hpp"
#include "plataforma/servicios/reinicio.hpp"
#include "plataforma/servicios/shell.hpp"
#include "plataforma/servicios/sistema.hpp"

namespace brevantix {

struct Plataforma {
  Shell& shell;
  InstanciaUnica& instancia_unica;
  AtajosGlobales& atajos;
  Llavero& llavero;
  Http& http;
  Carpetas& carpetas;
  Procesos& procesos;
  GestorDeArchivos& gestor_de_archivos;
  Sistema& sistema;
  Descargador& descargador;  // the updater's HTTPS downloads
  Instalador& instalador;
  Reinicio& reinicio;
};

}  // namespace brevantix
