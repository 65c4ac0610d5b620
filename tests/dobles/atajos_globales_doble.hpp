#pragma once
// The shortcut service's front over hooks that keep everything in memory; tests press keys by calling
// `pulsar` and change the keyboard layout by calling `cambiar_distribucion`. As on a real system, only a
// registered combination reaches the handler, and a native key still held is refused, even to this program.

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plataforma/combinaciones/teclas.hpp"
#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix::dobles {

class AtajosGlobalesDoble : public AtajosGlobales {
 public:
  std::optional<std::string> fallo_al_iniciar;
  std::optional<std::string> fallo_al_quitar;
  std::optional<std::string> sin_servicio;  // registration cannot work here, and says why
  std::vector<Combinacion> ocupadas;                                // held by another program
  std::vector<std::pair<Combinacion, std::string>> rechazos;         // combination -> the system's reason
  std::vector<Combinacion> en_espera;    // answered later, as a desktop that asks its user does
  int quitados = 0;                      // calls of quitar_todos
  std::vector<Combinacion> quitadas;     // every combination released, in order
  std::vector<Combinacion> pedidas;      // every combination asked for, in order, registered or not
  std::vector<Combinacion> escriben_ahora;  // combinations that type a character on the current layout
  int ultimo = INT_MAX;                     // the highest number the system takes
  // The current layout: a key name -> the key whose native code it has now ("" for none); others keep theirs.
  std::map<std::string, std::string> distribucion;

  std::vector<Combinacion> registradas() const {
    std::vector<Combinacion> r;
    for (const auto& a : registrados()) r.push_back(a.combinacion);
    return r;
  }
  using AtajosGlobales::aviso_de_perdidos;
  using AtajosGlobales::avisar;
  using AtajosGlobales::manejador;
  void pulsar(const Combinacion& c, EstadoDeTecla estado = EstadoDeTecla::pulsada) {
    const auto& r = registrados();
    if (std::ranges::find(r, c, &AtajoRegistrado::combinacion) != r.end()) manejador()(c, estado);
  }
  // The keyboard layout changed, and whatever now types: the front registers again and tells whom it tells.
  void cambiar_distribucion(std::map<std::string, std::string> nueva, std::vector<Combinacion> escriben = {}) {
    distribucion = std::move(nueva);
    escriben_ahora = std::move(escriben);
    if (volver_a_registrar() && aviso_de_perdidos()) aviso_de_perdidos()();
  }
  std::vector<TeclaNativa> teclas() const {
    std::vector<TeclaNativa> r;
    for (const auto& a : registrados()) r.push_back(a.tecla);
    return r;
  }
  static TeclaNativa tecla_de(const Combinacion& c) {
    return {static_cast<unsigned>(*tecla_fisica(c.tecla)) + 1, c.modificadores};
  }

 protected:
  Hecho en_contexto(const std::function<Hecho()>& trabajo) override { return trabajo(); }
  Hecho preparar() override {
    if (fallo_al_iniciar) return fallo(*fallo_al_iniciar);
    return {};
  }
  Hecho disponible() override {
    if (sin_servicio) return fallo(*sin_servicio);
    return {};
  }
  std::optional<TeclaNativa> tecla_nativa(const Combinacion& c) override {
    pedidas.push_back(c);
    const auto en = distribucion.find(c.tecla);
    const auto tecla = tecla_fisica(en == distribucion.end() ? c.tecla : en->second);
    if (!tecla) return std::nullopt;
    return TeclaNativa{static_cast<unsigned>(*tecla) + 1, c.modificadores};
  }
  bool escribe(const Combinacion& c) override { return std::ranges::find(escriben_ahora, c) != escriben_ahora.end(); }
  int ultimo_numero() const override { return ultimo; }
  Agarre agarrar(const Pedido& p) override {
    for (const auto& [combinacion, detalle] : rechazos) {
      if (combinacion == p.combinacion) return Agarre::rechazado(detalle);
    }
    if (std::ranges::find(ocupadas, p.combinacion) != ocupadas.end()) return Agarre::ocupado();
    if (std::ranges::find(en_espera, p.combinacion) != en_espera.end()) return Agarre::esperando();
    if (!tomadas_.insert({p.tecla.codigo, p.tecla.modificadores}).second) return Agarre::ocupado();
    return Agarre::puesto();
  }
  Hecho soltar_todos(std::span<const AtajoRegistrado> atajos) override {
    ++quitados;
    return AtajosGlobales::soltar_todos(atajos);
  }
  Hecho soltar(const AtajoRegistrado& a) override {
    quitadas.push_back(a.combinacion);
    if (fallo_al_quitar) return fallo(*fallo_al_quitar);
    tomadas_.erase({a.tecla.codigo, a.tecla.modificadores});
    return {};
  }

 private:
  std::set<std::pair<unsigned, unsigned>> tomadas_;  // native keys the "system" holds for us
};

}  // namespace brevantix::dobles
