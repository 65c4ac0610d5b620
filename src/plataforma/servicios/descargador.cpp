/*
 * Runs one download at a time per call and decides what its outcome is. `obtener` checks the
 * request, then lets the system's `transferir` stream into a `RecepcionDeDescarga`, which applies
 * the size limit and cancellation while the bytes arrive. Afterwards it reads the reception's
 * state to pick the failure text or hand over the body.
 */
#include "plataforma/servicios/descargador.hpp"

#include "plataforma/comun/peticion_segura.hpp"

namespace brevantix {
namespace {

constexpr std::string_view texto_cancelada = "the download was cancelled: the program is closing";

}  // namespace

RecepcionDeDescarga::RecepcionDeDescarga(const PeticionDeDescarga& peticion, const AvisosDeDescarga& avisos,
                                         const std::atomic<bool>& cancelado)
    : peticion_(peticion), avisos_(avisos), cancelado_(cancelado) {}

Hecho RecepcionDeDescarga::rechazar(std::string motivo) {
  // The reason is remembered because the system may report the ended transfer in its own words;
  // `obtener` looks here first.
  rechazo_ = "the download was refused: " + motivo;
  return fallo(*rechazo_);
}

Hecho RecepcionDeDescarga::empezar(long estado, std::optional<std::uint64_t> longitud) {
  // A repeated call gets the first outcome again and does not notify `al_empezar` twice.
  if (empezada_) return *empezada_;
  descarga_.estado = estado;
  const std::uint64_t maximo = peticion_.tamano_maximo;
  if (cancelado_) {
    empezada_ = fallo(std::string(texto_cancelada));
  } else if (maximo > 0 && longitud && *longitud > maximo) {
    empezada_ = rechazar("the server announces " + std::to_string(*longitud) + " bytes, over the limit of " +
                         std::to_string(maximo) + " bytes");
  } else {
    empezada_ = Hecho{};
    if (avisos_.al_empezar) avisos_.al_empezar(estado, longitud);
  }
  return *empezada_;
}

Hecho RecepcionDeDescarga::recibir(std::string_view trozo) {
  if (rechazo_) return fallo(*rechazo_);
  if (cancelado_) return fallo(std::string(texto_cancelada));
  const std::uint64_t maximo = peticion_.tamano_maximo;
  // Covers bodies whose length was not announced or was announced too low. With a limit of 10 and
  // 8 bytes held, a chunk of 2 still fits; one of 3 is refused whole and not stored.
  if (maximo > 0 && descarga_.cuerpo.size() + trozo.size() > maximo) {
    return rechazar("the body goes past the limit of " + std::to_string(maximo) + " bytes");
  }
  descarga_.cuerpo.append(trozo);
  if (avisos_.al_recibir) avisos_.al_recibir(trozo.size());
  return {};
}

Resultado<Descarga> Descargador::obtener(const PeticionDeDescarga& p, const AvisosDeDescarga& avisos) {
  if (cancelado_) return fallo(std::string(texto_cancelada));
  // The systems take the address and the headers as C strings: refused before any of them is handed over.
  if (auto bien = comprobar_peticion("GET", p.direccion, p.cabeceras); !bien) return fallo(bien.error());
  RecepcionDeDescarga recepcion(p, avisos, cancelado_);
  const Hecho transferida = transferir(p, recepcion);
  if (recepcion.rechazo_) return fallo(*recepcion.rechazo_);
  // A transfer cut short while the program closes failed because of it, whatever the system says.
  if (!transferida) return fallo(cancelado_ ? std::string(texto_cancelada) : transferida.error());
  // A transfer may report success without ever calling `empezar`; there is then no status to
  // return.
  if (!recepcion.empezada_) return fallo("the download ended before its response");
  if (!*recepcion.empezada_) return fallo(recepcion.empezada_->error());
  return std::move(recepcion.descarga_);
}

}  // namespace brevantix
