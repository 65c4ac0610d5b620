#pragma once

#include <functional>

#include "plataforma/servicios/instancia_unica.hpp"

namespace brevantix::dobles {

class InstanciaUnicaDoble : public InstanciaUnica {
 public:
  Resultado<Papel> papel = Papel::primera;
  std::function<void()> al_segundo_arranque;  // what the program installed
  std::string identificador;

  Resultado<Papel> iniciar(std::string_view id, std::function<void()> callback) override {
    identificador = id;
    al_segundo_arranque = std::move(callback);
    return papel;
  }
  void liberar() override { ++liberada; }
  int liberada = 0;
};

}  // namespace brevantix::dobles
