#include "dobles/ventana_doble.hpp"

#include <cmath>
#include <sstream>

#include "plataforma/shell/politica_de_pagina.hpp"

namespace brevantix::dobles {
namespace {

std::string numero(double d) {
  std::ostringstream o;
  o << d;
  return o.str();
}

}  // namespace

VentanaDoble::VentanaDoble(AjustesDeVentana a)
    : ajustes(std::move(a)), titulo_actual(ajustes.titulo), direccion(ajustes.direccion) {}

void VentanaDoble::hacer_fallar(const std::string& operacion, std::string texto) {
  std::lock_guard l(cerrojo_);
  fallos_[operacion] = std::move(texto);
}

std::vector<std::string> VentanaDoble::llamadas() const {
  std::lock_guard l(cerrojo_);
  return llamadas_;
}

Hecho VentanaDoble::anotar(const std::string& operacion, const std::string& argumento) {
  const std::string llamada = argumento.empty() ? operacion : operacion + ":" + argumento;
  if (registro) registro(ajustes.etiqueta + "." + llamada);
  std::lock_guard l(cerrojo_);
  llamadas_.push_back(llamada);
  // As every shell's window: once gone, every call fails and touches nothing.
  if (cerrada) return fallo(texto_ventana_cerrada);
  if (auto it = fallos_.find(operacion); it != fallos_.end()) return fallo(it->second);
  return {};
}

void VentanaDoble::escuchar(std::string evento) {
  std::lock_guard l(cerrojo_);
  escuchados_.insert(std::move(evento));
}

void VentanaDoble::entregar(const std::string& evento, const JsonOrdenado& carga, std::optional<std::string> origen) {
  std::lock_guard l(cerrojo_);
  if (origen && origen_de_direccion(direccion) != *origen) return;
  if (!cerrada && escuchados_.contains(evento)) eventos_.emplace_back(evento, carga);
}

std::vector<std::pair<std::string, JsonOrdenado>> VentanaDoble::eventos() const {
  std::lock_guard l(cerrojo_);
  return eventos_;
}

std::string VentanaDoble::etiqueta() const { return ajustes.etiqueta; }

Resultado<std::string> VentanaDoble::titulo() {
  if (auto h = anotar("titulo"); !h) return fallo(h.error());
  return titulo_actual;
}

Hecho VentanaDoble::fijar_titulo(std::string_view t) {
  auto h = anotar("fijar_titulo", std::string(t));
  if (h) titulo_actual = t;
  return h;
}

Resultado<TamanoFisico> VentanaDoble::tamano_interior() {
  if (auto h = anotar("tamano_interior"); !h) return fallo(h.error());
  return tamano;
}

Resultado<PosicionFisica> VentanaDoble::posicion_exterior() {
  if (auto h = anotar("posicion_exterior"); !h) return fallo(h.error());
  return posicion;
}

Resultado<double> VentanaDoble::escala() {
  if (auto h = anotar("escala"); !h) return fallo(h.error());
  return factor;
}

Resultado<std::optional<Monitor>> VentanaDoble::monitor_actual() {
  if (auto h = anotar("monitor_actual"); !h) return fallo(h.error());
  return monitor;
}

Hecho VentanaDoble::fijar_tamano_logico(TamanoLogico t) {
  auto h = anotar("fijar_tamano_logico", numero(t.ancho) + "x" + numero(t.alto));
  // As a toolkit would: logical units times the window's factor, rounded to whole pixels.
  if (h) tamano = {static_cast<std::uint32_t>(std::lround(t.ancho * factor)), static_cast<std::uint32_t>(std::lround(t.alto * factor))};
  return h;
}

Hecho VentanaDoble::fijar_tamano_fisico(TamanoFisico t) {
  auto h = anotar("fijar_tamano_fisico", std::to_string(t.ancho) + "x" + std::to_string(t.alto));
  if (h) tamano = t;
  return h;
}

Hecho VentanaDoble::fijar_posicion(PosicionFisica p) {
  auto h = anotar("fijar_posicion", std::to_string(p.x) + "," + std::to_string(p.y));
  if (h) posicion = p;
  if (h && al_mover) al_mover(*this);
  return h;
}

Hecho VentanaDoble::fijar_redimensionable(bool si) { return anotar("fijar_redimensionable", si ? "si" : "no"); }
Hecho VentanaDoble::fijar_siempre_encima(bool si) { return anotar("fijar_siempre_encima", si ? "si" : "no"); }
Hecho VentanaDoble::fijar_al_fondo(bool si) { return anotar("fijar_al_fondo", si ? "si" : "no"); }
Hecho VentanaDoble::mostrar() { return anotar("mostrar"); }
Hecho VentanaDoble::desminimizar() { return anotar("desminimizar"); }
Hecho VentanaDoble::enfocar() { return anotar("enfocar"); }

Resultado<bool> VentanaDoble::visible() {
  if (auto h = anotar("visible"); !h) return fallo(h.error());
  return se_ve;
}

Resultado<bool> VentanaDoble::maximizada() {
  if (auto h = anotar("maximizada"); !h) return fallo(h.error());
  return maximizada_;
}

Hecho VentanaDoble::alternar_maximizado() {
  auto h = anotar("alternar_maximizado");
  if (h) maximizada_ = !maximizada_;
  return h;
}

Hecho VentanaDoble::iniciar_arrastre() { return anotar("iniciar_arrastre"); }

Hecho VentanaDoble::cerrar() {
  auto h = anotar("cerrar");
  if (!h) return h;
  if (pedir_cierre) {
    pedir_cierre([this] { cerrada = true; });
  } else {
    cerrada = true;
  }
  return h;
}

Hecho VentanaDoble::navegar(std::string_view d) {
  auto h = anotar("navegar", std::string(d));
  if (h) direccion = d;
  return h;
}

Resultado<std::string> VentanaDoble::direccion_actual() {
  if (auto h = anotar("direccion_actual"); !h) return fallo(h.error());
  return direccion;
}

}  // namespace brevantix::dobles
