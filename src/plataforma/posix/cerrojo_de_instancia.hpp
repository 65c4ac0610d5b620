#pragma once
// Single instance without a session bus: a per-user lock file says who runs, and a UNIX socket beside it
// carries the hand-over. Both live in $XDG_RUNTIME_DIR, else in a private per-user directory.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/entrega_de_arranque.hpp"

namespace brevantix::linux_gtk {

class CerrojoDeInstancia {
 public:
  struct Toma {
    bool entregada = false;                     // another copy handled our start
    std::unique_ptr<CerrojoDeInstancia> cerrojo;  // held while this copy runs; null for an ordinary copy
  };

  // Takes the lock (the callback then runs on the UI thread for each later start) or hands over to the
  // copy holding it. A holder that cannot be reached leaves this copy ordinary: no lock, no callback.
  static Resultado<Toma> tomar(const std::string& identificador, std::function<void()> al_segundo_arranque,
                                     std::chrono::milliseconds espera = espera_de_entrega);
  // Where the lock and socket live for this user.
  static Resultado<std::filesystem::path> directorio();

  ~CerrojoDeInstancia();
  CerrojoDeInstancia(const CerrojoDeInstancia&) = delete;
  CerrojoDeInstancia& operator=(const CerrojoDeInstancia&) = delete;

 private:
  CerrojoDeInstancia() = default;

  int cerrojo_ = -1;
  int escucha_ = -1;
  unsigned fuente_ = 0;
  std::filesystem::path socket_;
  // Shared with connections still being read.
  std::shared_ptr<std::function<void()>> al_segundo_arranque_;
};

}  // namespace brevantix::linux_gtk
