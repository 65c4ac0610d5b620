#pragma once
// The shortcut service's front over hooks that keep everything in memory; tests press keys by calling
// `pulsar`.

#include <algorithm>
#include <optional>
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
  int quitados = 0;                      // calls of quitar_todos
  std::vector<Combinacion> quitadas;     // every combination released, in order
  std::vector<Combinacion> pedidas;      // every combination asked for, in order, registered or not

  std::vector<Combinacion> registradas() const {
    std::vector<Combinacion> r;
    for (const auto& a : registrados()) r.push_back(a.combinacion);
    return r;
  }
  using AtajosGlobales::manejador;
  void pulsar(const Combinacion& c, EstadoDeTecla estado = EstadoDeTecla::pulsada) { manejador()(c, estado); }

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
    const auto tecla = tecla_fisica(c.tecla);
    if (!tecla) return std::nullopt;
    return TeclaNativa{static_cast<unsigned>(*tecla) + 1, c.modificadores};
  }
  Agarre agarrar(const Pedido& p) override {
    for (const auto& [combinacion, detalle] : rechazos) {
      if (combinacion == p.combinacion) return Agarre::rechazado(detalle);
    }
    if (std::ranges::find(ocupadas, p.combinacion) != ocupadas.end()) return Agarre::ocupado();
    return Agarre::puesto();
  }
  Hecho soltar_todos(std::span<const AtajoRegistrado> atajos) override {
    ++quitados;
    return AtajosGlobales::soltar_todos(atajos);
  }
  Hecho soltar(const AtajoRegistrado& a) override {
    quitadas.push_back(a.combinacion);
    if (fallo_al_quitar) return fallo(*fallo_al_quitar);
    return {};
  }
};

}  // namespace brevantix::dobles
