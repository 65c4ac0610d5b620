#pragma once
// HTTPS-only GET for the updater: the address and every redirect must be https, anything else is refused
// before a byte is sent; the body arrives in chunks as the network delivers it. The front holds the rules
// and their texts (the request's check, the size limit, cancellation); each system adds a streaming hook.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// What a download has received, kept by the front while the system streams it. The system calls
// `empezar` once the final response's body starts (again is harmless), then `recibir` for each chunk; a
// failure from either ends the transfer, and its text is the download's.
class RecepcionDeDescarga {
 public:
  RecepcionDeDescarga(const PeticionDeDescarga& peticion, const AvisosDeDescarga& avisos,
                      const std::atomic<bool>& cancelado);
  Hecho empezar(long estado, std::optional<std::uint64_t> longitud);
  Hecho recibir(std::string_view trozo);
  bool cancelada() const { return cancelado_; }

 private:
  friend class Descargador;
  Hecho rechazar(std::string motivo);

  const PeticionDeDescarga& peticion_;
  const AvisosDeDescarga& avisos_;
  const std::atomic<bool>& cancelado_;
  std::optional<Hecho> empezada_;
  std::optional<std::string> rechazo_;  // why the body was refused while it arrived
  Descarga descarga_;
};

class Descargador {
 public:
  virtual ~Descargador() = default;
  // A failure means no complete answer arrived (refused address, network, truncated body, over the size
  // limit, cancelled); its text says why.
  Resultado<Descarga> obtener(const PeticionDeDescarga& peticion, const AvisosDeDescarga& avisos);
  // Ends every download in flight with a failure, soon, and refuses later ones. For the program's end.
  void cancelar() { cancelado_ = true; }
  bool cancelado() const { return cancelado_; }

 protected:
  // The start of the text refusing an address that is not https, for the system to add its detail to.
  static constexpr std::string_view solo_https = "only https addresses are allowed for updates";
  // A transfer that receives nothing for this long ends.
  static constexpr std::chrono::seconds sin_progreso{60};

 private:
  // The system's streaming GET: https for the address and every redirect (at most ten in a row), the
  // request's whole-exchange limit, the no-progress limit; the final body handed to `recepcion` as it
  // arrives, and the transfer ended soon once `recepcion.cancelada()`. A failure: the system's reason.
  virtual Hecho transferir(const PeticionDeDescarga& peticion, RecepcionDeDescarga& recepcion) = 0;

  std::atomic<bool> cancelado_ = false;
};

}  // namespace brevantix
