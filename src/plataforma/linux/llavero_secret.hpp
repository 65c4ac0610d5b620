#pragma once
// The credential store on Linux: the Secret Service of the session bus (gnome-keyring, KWallet, ...),
// through libsecret. One item per (service, account) in the default collection. The store never asks the
// user anything: a locked or missing keyring is a failure, not a password prompt.

#include "plataforma/llavero.hpp"

namespace brevantix {

class LlaveroSecret final : public Llavero {
 public:
  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view servicio,
                                                                std::string_view cuenta) override;
};

}  // namespace brevantix
