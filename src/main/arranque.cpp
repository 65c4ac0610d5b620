#include "main/arranque.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "atajos/almacen.hpp"
#include "atajos/configuracion.hpp"
#include "config/carga.hpp"
#include "config/identidad.hpp"
#include "config/politica_de_contenido.hpp"
#include "config/ventana_principal.hpp"
#include "main/aplicacion.hpp"
#include "main/entrada_de_solicitudes.hpp"
#include "main/indice_de_comandos.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/directorios.hpp"
#include "plataforma/comun/hilo_con_pila.hpp"
#include "salida/recordado.hpp"

namespace brevantix {
namespace {

constexpr std::size_t pila_de_construccion = 8 * 1024 * 1024;

// Builds the compiled-in context once, so that nothing later meets a half-built table.
Hecho construir_contexto() {
  Hecho resultado;
  auto hecho = ejecutar_con_pila(pila_de_construccion, [&] {
    if (const auto& indice = indice_del_programa(); !indice) resultado = fallo(indice.error());
    config::ventana_principal();
    config::politica_de_contenido();
    if (config::pagina_de_carga().empty()) resultado = fallo("the local page cannot be read");
  });
  if (!hecho) return hecho;
  return resultado;
}

// How long work in flight may keep the program after its last window closed.
constexpr auto plazo_de_cierre = std::chrono::milliseconds(1500);

// The last window closed: a start from now on must find the name and the keys free at once, and what is
// in flight (effect calls, downloads) ends now instead of when it would. True when every task ended in time.
bool terminar_lo_pendiente(Plataforma& p, Aplicacion& app) {
  p.instancia_unica.liberar();
  (void)p.atajos.quitar_todos();
  p.http.detener();
  p.descargador.cancelar();
  return app.tareas.esperar_hasta(std::chrono::steady_clock::now() + plazo_de_cierre);
}

}  // namespace

void paso_de_preparacion(Aplicacion& app) {
  // A save cut short by a kill leaves its temporary file beside ours; nothing writes there yet.
  if (const auto datos = directorio_de_datos(app.plataforma.carpetas)) {
    for (const auto nombre : {archivo_de_atajos, archivo_de_salida}) quitar_temporales(*datos / nombre);
  }
  restaurar_atajos(app);
  if (auto principal = app.plataforma.shell.ventana(config::etiqueta_principal)) {
    (void)principal->fijar_titulo(config::titulo_con_version());
  }
}

void al_segundo_arranque(Shell& shell) {
  auto principal = shell.ventana(config::etiqueta_principal);
  if (!principal) return;
  // Each step is tried even when the one before failed.
  (void)principal->desminimizar();
  (void)principal->mostrar();
  (void)principal->enfocar();
}

int ejecutar_programa(Reinicio& reinicio, const std::function<int()>& correr, std::ostream& errores) {
  const int estado = correr();
  if (!reinicio.pedido()) return estado;
  errores << reinicio.reiniciar() << std::endl;
  return 101;
}

int arrancar(Plataforma& p, std::ostream& errores) {
  constexpr int estado_de_fallo = 101;
  auto no_pudo_abrirse = [&](const std::string& error) {
    errores << "Brevantix no pudo abrirse: " << error << std::endl;
    return estado_de_fallo;
  };

  if (auto contexto = construir_contexto(); !contexto) return no_pudo_abrirse(contexto.error());

  auto papel = p.instancia_unica.iniciar(config::identificador, [&p] { al_segundo_arranque(p.shell); });
  if (!papel) return no_pudo_abrirse(papel.error());
  if (*papel == Papel::entregada) return 0;

  Aplicacion app(p);  // the shortcut state exists from here on
  if (auto hecho = p.bucle.iniciar(); !hecho) return no_pudo_abrirse(hecho.error());
  auto hecho = p.atajos.iniciar(
      [&app](const Combinacion& combinacion, EstadoDeTecla estado) { al_pulsar_atajo(app, combinacion, estado); },
      [&app](std::span<const CambioDeAtajo> cambios) { return tomar_cambios(app.servicios_de_atajos, cambios); },
      [&app] { al_perder_atajos(app); });
  if (!hecho) return no_pudo_abrirse(hecho.error());

  EntradaDeSolicitudes entrada(p.shell, p.bucle, app.tareas, cuerpos_de_comandos(app), app.actualizador, p.reinicio);
  entrada.atender(p.bucle);

  auto estado = p.bucle.ejecutar([&]() -> Hecho {
    if (auto principal = p.shell.crear_ventana(config::ventana_principal()); !principal) {
      return fallo(principal.error());
    }
    paso_de_preparacion(app);
    entrada.recepcion.abrir();
    return {};
  });
  const bool a_tiempo = terminar_lo_pendiente(p, app);
  int resultado = 0;
  if (!estado) {
    errores << "Failed to setup app: " << estado.error() << std::endl;
    resultado = estado_de_fallo;
  } else {
    resultado = *estado;
  }
  if (!a_tiempo) {
    // A task still runs (a query of another process, a file being saved) and holds parts of the program:
    // end here rather than wait for it. Every file is written by atomic replacement, so none is torn.
    errores.flush();
    std::fflush(nullptr);
    std::_Exit(resultado);
  }
  return resultado;
}

}  // namespace brevantix
