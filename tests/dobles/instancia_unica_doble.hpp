#pragma once
// A single-instance service in memory. Doubles that share a `SesionDeInstancias` behave as copies of the
// program in one logon: a later start hands over to the copy that holds the identifier (its handler runs
// before `iniciar` returns) until that one gives it up. Without another copy, `iniciar` answers `papel`.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "plataforma/servicios/instancia_unica.hpp"

namespace brevantix::dobles {

class InstanciaUnicaDoble;

struct SesionDeInstancias {
  std::mutex cerrojo;
  std::map<std::string, InstanciaUnicaDoble*> primeras;
};

class InstanciaUnicaDoble : public InstanciaUnica {
 public:
  explicit InstanciaUnicaDoble(std::shared_ptr<SesionDeInstancias> sesion = std::make_shared<SesionDeInstancias>())
      : sesion_(std::move(sesion)) {}
  ~InstanciaUnicaDoble() override { liberar_nombre(); }

  Resultado<Papel> papel = Papel::primera;
  std::function<void()> al_segundo_arranque;  // what the program installed
  std::string identificador;

  Resultado<Papel> iniciar(std::string_view id, std::function<void()> callback) override {
    identificador = id;
    al_segundo_arranque = std::move(callback);
    InstanciaUnicaDoble* primera = nullptr;
    {
      std::lock_guard l(sesion_->cerrojo);
      auto [it, nueva] = sesion_->primeras.try_emplace(identificador, this);
      if (!nueva) primera = it->second;
      else if (!papel || *papel != Papel::primera) sesion_->primeras.erase(it);
    }
    if (!primera) return papel;
    if (primera->al_segundo_arranque) primera->al_segundo_arranque();
    return Papel::entregada;
  }
  void liberar() override {
    ++liberada;
    liberar_nombre();
  }
  int liberada = 0;

 private:
  void liberar_nombre() {
    std::lock_guard l(sesion_->cerrojo);
    if (auto it = sesion_->primeras.find(identificador); it != sesion_->primeras.end() && it->second == this) {
      sesion_->primeras.erase(it);
    }
  }
  std::shared_ptr<SesionDeInstancias> sesion_;
};

}  // namespace brevantix::dobles
