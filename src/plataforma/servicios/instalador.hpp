#pragma once
// Puts a verified update in place of the running program. Only ever given bytes whose signature checked.

#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

class Instalador {
 public:
  virtual ~Instalador() = default;
  // The program keeps running either way; a failure leaves the installed program as it was.
  virtual Hecho instalar(std::string_view actualizacion) = 0;
};

}  // namespace brevantix
