#pragma once
// One running copy per user logon, keyed by the application identifier.

#include <functional>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

enum class Papel {
  primera,   // this copy runs; later starts call `al_segundo_arranque` on its UI thread
  entregada  // another copy runs and has handled our start; this one ends with status 0
};

class InstanciaUnica {
 public:
  InstanciaUnica() = default;
  virtual ~InstanciaUnica() = default;
  // A copy would hold the name twice.
  InstanciaUnica(const InstanciaUnica&) = delete;
  InstanciaUnica& operator=(const InstanciaUnica&) = delete;
  // The later copy's arguments and working directory are not passed on: the program ignores them.
  virtual Resultado<Papel> iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) = 0;
  // Gives the name up while this copy ends, so that a start from then on is the first copy itself rather
  // than handing over to this one.
  virtual void liberar() = 0;
};

}  // namespace brevantix
