#include "plataforma/url/url.hpp"
#include "salida/comandos_de_salida.hpp"
#include "salida/posiciones.hpp"
#include "salida/tamanos.hpp"

namespace brevantix {
namespace {

// Without any monitor to go by, a landscape full-HD screen at scale 1.
constexpr TamanoFisico tamano_sin_monitor = {1920, 1080};

// The monitor the main window is on, else the primary one.
std::optional<Monitor> monitor_de_referencia(Shell& shell) {
  if (auto principal = shell.ventana("main")) {
    if (auto m = principal->monitor_actual(); m && *m) return **m;
  }
  return shell.monitor_principal();
}

AjustesDeVentana ajustes_de_salida(std::string direccion, TamanoFisico t, double escala, bool siempre_encima) {
  AjustesDeVentana a;
  a.etiqueta = std::string(etiqueta_de_salida);
  a.direccion = std::move(direccion);
  a.titulo = "Brevantix Salida " + std::to_string(t.ancho) + "\u00D7" + std::to_string(t.alto);
  a.tamano = {t.ancho / escala, t.alto / escala};
  a.centrada = true;
  a.decoraciones = false;
  a.redimensionable = true;
  a.siempre_encima = siempre_encima;
  a.al_fondo = false;
  // Capture windows must never steal the streamer's keyboard.
  a.enfocar_al_mostrar = false;
  a.en_barra_de_tareas = true;
  a.capturada = true;
  return a;
}

}  // namespace

Resultado<EstadoDeSalida> abrir_salida(Shell& shell, Carpetas& carpetas, std::string_view url, bool siempre_encima) {
  if (auto anterior = shell.ventana(etiqueta_de_salida)) (void)anterior->cerrar();

  // Only an external web page: the window is captured on stream and its page may call commands.
  auto direccion = analizar_url(url);
  if (!direccion || (direccion->esquema() != "http" && direccion->esquema() != "https")) {
    return fallo("La dirección de la salida no es válida.");
  }

  const auto referencia = monitor_de_referencia(shell);
  const TamanoFisico tamano_de_referencia = referencia ? referencia->tamano : tamano_sin_monitor;
  const double escala = referencia ? referencia->escala : 1.0;
  const auto [tamano, aviso] = elegir_tamano(tamano_de_referencia);

  auto creada = shell.crear_ventana(ajustes_de_salida(direccion->href(), tamano, escala, siempre_encima));
  if (!creada) return fallo("No se pudo abrir la ventana de salida: " + creada.error());
  Ventana& ventana = **creada;

  // The reference monitor's factor, not the window's: the window may have opened on another monitor.
  if (auto fijado = fijar_tamano(ventana, tamano, escala); !fijado) return fallo(fijado.error());

  const Recordado recordado = leer_recordado(carpetas);
  if (recordado.sitio) (void)colocar_en_sitio(shell, ventana, *recordado.sitio);
  if (recordado.al_fondo.value_or(false)) {
    (void)ventana.fijar_siempre_encima(false);
    (void)ventana.fijar_al_fondo(true);
  }

  return estado_abierto(tamano, escala, aviso, recordado, contar_monitores(shell));
}

}  // namespace brevantix
