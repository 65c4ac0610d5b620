#pragma once
// Facts about this machine.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brevantix {

struct DatosDelSistema {
  std::vector<std::string> procesadores;  // brand text of each logical processor
  std::uint64_t memoria_total = 0;        // bytes
  std::uint32_t nucleos_fisicos = 0;      // 0 when the system cannot tell
  std::optional<std::string> nombre_largo;
  std::string nombre_de_reserva;  // the system's name built from what is known, when the long one is not
};

class Sistema {
 public:
  virtual ~Sistema() = default;
  virtual DatosDelSistema sondear() = 0;
  virtual std::optional<std::string> guid_de_la_maquina() = 0;
  // The first network adapter, in the system's order, whose first six address bytes are not all zero.
  virtual std::optional<std::array<std::uint8_t, 6>> primera_direccion_fisica() = 0;
};

}  // namespace brevantix
