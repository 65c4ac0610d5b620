#pragma once
// The credential store on Linux: the Secret Service of the session bus (gnome-keyring, KWallet, ...),
// through libsecret. One item per (service, account) in the default collection. The store never asks the
// user anything: a locked or missing keyring is a failure, not a password prompt. One connection and one
// session serve every entry opened from it, for as long as it lives; a daemon that restarted is found
// again on the next operation.

#include <memory>

#include "plataforma/servicios/llavero.hpp"

namespace brevantix {

class ConexionSecret;

class LlaveroSecret final : public Llavero {
 public:
  LlaveroSecret();
  ~LlaveroSecret() override;
  LlaveroSecret(const LlaveroSecret&) = delete;
  LlaveroSecret& operator=(const LlaveroSecret&) = delete;

  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view servicio,
                                                                std::string_view cuenta) override;

 private:
  // Shared with the entries, which may outlive this.
  std::shared_ptr<ConexionSecret> conexion_;
};

}  // namespace brevantix
