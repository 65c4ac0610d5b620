#pragma once
// A global shortcut service that keeps its registrations in memory; tests press keys by calling `pulsar`.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix::dobles {

class AtajosGlobalesDoble : public AtajosGlobales {
 public:
  std::optional<std::string> fallo_al_iniciar;
  std::optional<std::string> fallo_al_quitar;
  std::vector<std::pair<Combinacion, std::string>> fallos_al_registrar;  // combination -> failure text
  std::vector<Combinacion> registradas;
  int quitados = 0;                      // calls of quitar_todos
  std::vector<Combinacion> quitadas;     // every combination released one by one, in order
  std::vector<Combinacion> pedidas;      // every combination asked for, in order, registered or not
  ManejadorDePulsaciones manejador;

  Hecho iniciar(ManejadorDePulsaciones m) override {
    if (fallo_al_iniciar) return fallo(*fallo_al_iniciar);
    manejador = std::move(m);
    return {};
  }
  Hecho quitar_todos() override {
    ++quitados;
    if (fallo_al_quitar) return fallo(*fallo_al_quitar);
    registradas.clear();
    return {};
  }
  Hecho quitar(const Combinacion& c) override {
    quitadas.push_back(c);
    if (fallo_al_quitar) return fallo(*fallo_al_quitar);
    std::erase(registradas, c);
    return {};
  }
  Hecho registrar(const Combinacion& c) override {
    pedidas.push_back(c);
    for (const auto& [combinacion, texto] : fallos_al_registrar) {
      if (combinacion == c) return fallo(texto);
    }
    for (const auto& r : registradas) {
      if (r == c) return fallo("HotKey already registered: " + texto_de_combinacion(c));
    }
    registradas.push_back(c);
    return {};
  }
  void pulsar(const Combinacion& c, EstadoDeTecla estado = EstadoDeTecla::pulsada) { manejador(c, estado); }
};

}  // namespace brevantix::dobles
