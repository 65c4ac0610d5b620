#pragma once
// A credential store in memory, keyed by (service, account); any operation can be made to fail, and every
// open and every write that reaches the store is counted.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/servicios/llavero.hpp"

namespace brevantix::dobles {

class LlaveroEnMemoria : public Llavero {
 public:
  using Clave = std::pair<std::string, std::string>;  // (service, account)

  std::map<Clave, std::string> secretos;
  std::vector<Clave> abiertas;  // every open, in order
  int escrituras = 0;           // writes that got past the size check to the store
  std::optional<FalloDelLlavero> fallo_al_abrir, fallo_al_fijar, fallo_al_leer, fallo_al_borrar;
  // Called before each write reaches the store, outside its lock: a slow store.
  std::function<void()> antes_de_escribir;

  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view servicio, std::string_view cuenta) override {
    std::lock_guard g(cerrojo_);
    abiertas.emplace_back(servicio, cuenta);
    if (fallo_al_abrir) return std::unexpected(*fallo_al_abrir);
    return std::unique_ptr<EntradaDelLlavero>(new Entrada(*this, {std::string(servicio), std::string(cuenta)}));
  }

 private:
  struct Entrada : EntradaDelLlavero {
    Entrada(LlaveroEnMemoria& l, Clave c) : llavero(l), clave(std::move(c)) {}
    ResultadoDelLlavero<void> escribir(std::string_view secreto) override {
      if (llavero.antes_de_escribir) llavero.antes_de_escribir();
      std::lock_guard g(llavero.cerrojo_);
      ++llavero.escrituras;
      if (llavero.fallo_al_fijar) return std::unexpected(*llavero.fallo_al_fijar);
      llavero.secretos[clave] = secreto;
      return {};
    }
    ResultadoDelLlavero<std::string> leer() override {
      std::lock_guard g(llavero.cerrojo_);
      if (llavero.fallo_al_leer) return std::unexpected(*llavero.fallo_al_leer);
      auto it = llavero.secretos.find(clave);
      if (it == llavero.secretos.end()) return std::unexpected(fallo_sin_entrada());
      return it->second;
    }
    ResultadoDelLlavero<void> borrar() override {
      std::lock_guard g(llavero.cerrojo_);
      if (llavero.fallo_al_borrar) return std::unexpected(*llavero.fallo_al_borrar);
      if (llavero.secretos.erase(clave) == 0) return std::unexpected(fallo_sin_entrada());
      return {};
    }
    LlaveroEnMemoria& llavero;
    Clave clave;
  };
  std::mutex cerrojo_;
};

}  // namespace brevantix::dobles
