#pragma once
// Machine facts set by the test; `sondear` can be made to throw, as an unexpected failure inside a job.

#include <stdexcept>

#include "plataforma/servicios/sistema.hpp"

namespace brevantix::dobles {

struct SistemaDoble : Sistema {
  DatosDelSistema datos;
  std::optional<std::string> guid;
  std::optional<std::array<std::uint8_t, 6>> direccion;
  bool sondeo_falla = false;

  DatosDelSistema sondear() override {
    if (sondeo_falla) throw std::runtime_error("sondeo roto");
    return datos;
  }
  std::optional<std::string> guid_de_la_maquina() override { return guid; }
  std::optional<std::array<std::uint8_t, 6>> primera_direccion_fisica() override { return direccion; }
};

}  // namespace brevantix::dobles
