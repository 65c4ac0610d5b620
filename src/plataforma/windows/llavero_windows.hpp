#pragma once
// The credential store on Windows: Credential Manager. One generic credential per (service, account),
// named "<account>.<service>", its blob the secret as UTF-16 little-endian without terminator, so that an
// entry saved by any build of the program is found by every other.

#include "plataforma/servicios/llavero.hpp"

namespace brevantix::windows {

class LlaveroWindows final : public Llavero {
 public:
  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view servicio,
                                                                std::string_view cuenta) override;
};

// The failure of a Credential Manager call from its GetLastError code.
FalloDelLlavero fallo_de_credenciales(unsigned long codigo);

}  // namespace brevantix::windows
