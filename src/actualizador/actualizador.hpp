#pragma once
// The updater: checks the panel's endpoint, then downloads, verifies and installs the update of the last
// check. Its operations block; callers run them off the UI thread. Safe to call from several threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "actualizador/configuracion.hpp"
#include "actualizador/descarga_verificada.hpp"
#include "actualizador/lanzamiento.hpp"
#include "plataforma/servicios/descargador.hpp"
#include "plataforma/servicios/instalador.hpp"

namespace brevantix::actualizador {

class Actualizador {
 public:
  Actualizador(AjustesDelActualizador ajustes, Descargador& descargador, Instalador& instalador);

  const AjustesDelActualizador& ajustes() const { return ajustes_; }
  // The address a check asks.
  std::string direccion_de_comprobacion() const;

  // Nothing when there is no newer release. Replaces what an earlier check found.
  Resultado<std::optional<Lanzamiento>> comprobar();
  // Downloads and verifies the update of the last check, and keeps it for `instalar`.
  Hecho descargar(const AvisosDeProgreso& avisos);
  // Installs what `descargar` kept.
  Hecho instalar();
  Hecho descargar_e_instalar(const AvisosDeProgreso& avisos);

 private:
  struct Pendiente {
    std::uint64_t comprobacion;  // which check announced it
    Lanzamiento lanzamiento;
  };
  Resultado<std::pair<std::uint64_t, std::string>> bajar(const AvisosDeProgreso& avisos);
  Hecho poner(const std::string& bytes);

  const AjustesDelActualizador ajustes_;
  Descargador& descargador_;
  Instalador& instalador_;

  std::mutex mutex_;  // guards the three below; never held across the network or the disk
  std::uint64_t comprobaciones_ = 0;
  std::optional<Pendiente> pendiente_;
  std::shared_ptr<const std::string> descargada_;  // verified bytes of `pendiente_`

  std::mutex instalacion_;  // one installation at a time
};

}  // namespace brevantix::actualizador
