#pragma once
// Every platform service the program uses; main.cpp wires the real ones, tests wire doubles.

#include "plataforma/atajos_globales.hpp"
#include "plataforma/carpetas.hpp"
#include "plataforma/descargador.hpp"
#include "plataforma/http.hpp"
#include "plataforma/instalador.hpp"
#include "plataforma/instancia_unica.hpp"
#include "plataforma/llavero.hpp"
#include "plataforma/procesos.hpp"
#include "plataforma/reinicio.hpp"
#include "plataforma/shell.hpp"
#include "plataforma/sistema.hpp"

namespace brevantix {

struct Plataforma {
  Shell& shell;
  InstanciaUnica& instancia_unica;
  ServicioDeAtajos& atajos;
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
