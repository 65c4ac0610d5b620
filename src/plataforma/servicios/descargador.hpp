#pragma once
// HTTPS-only GET for the updater: the address and every redirect must be https, anything else is refused
// before a byte is sent; the body arrives in chunks as the network delivers it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

struct PeticionDeDescarga {
  std::string direccion;  // absolute https URL; redirects are followed, at most ten in a row
  std::vector<std::pair<std::string, std::string>> cabeceras;
  std::chrono::milliseconds limite{0};  // whole exchange; zero: none (a stalled transfer still ends)
  std::uint64_t tamano_maximo = 0;      // bytes of the final body, announced or received; zero: none
};

struct AvisosDeDescarga {
  // Once, when the final response's body starts (or the response ended without one): its status and
  // Content-Length when the server gave it.
  std::function<void(long estado, std::optional<std::uint64_t> longitud)> al_empezar;
  // Each chunk of that body, in order.
  std::function<void(std::size_t bytes)> al_recibir;
};

struct Descarga {
  long estado = 0;
  std::string cuerpo;
};

class Descargador {
 public:
  virtual ~Descargador() = default;
  // A failure means no complete answer arrived (refused address, network, truncated body, over the size
  // limit, cancelled); its text says why.
  virtual Resultado<Descarga> obtener(const PeticionDeDescarga& peticion, const AvisosDeDescarga& avisos) = 0;
  // Ends every download in flight with a failure, soon, and refuses later ones. For the program's end.
  virtual void cancelar() = 0;
};

}  // namespace brevantix
