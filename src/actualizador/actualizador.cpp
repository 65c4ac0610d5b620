#include "actualizador/actualizador.hpp"

#include "actualizador/direccion.hpp"
#include "actualizador/version_semantica.hpp"

namespace brevantix::actualizador {
namespace {

constexpr auto limite_de_comprobacion = std::chrono::seconds(60);
// A release description is a few hundred bytes.
constexpr std::uint64_t tamano_maximo_de_comprobacion = 4 * 1024 * 1024;

}  // namespace

Actualizador::Actualizador(AjustesDelActualizador ajustes, Descargador& descargador, Instalador& instalador)
    : ajustes_(std::move(ajustes)), descargador_(descargador), instalador_(instalador) {}

std::string Actualizador::direccion_de_comprobacion() const {
  return llenar_plantilla(ajustes_.plantilla, ajustes_.objetivo, ajustes_.arquitectura, ajustes_.version_actual);
}

Resultado<std::optional<Lanzamiento>> Actualizador::comprobar() {
  // Whatever this check ends in, what an earlier one found is gone.
  std::uint64_t esta = 0;
  {
    std::lock_guard l(mutex_);
    esta = ++comprobaciones_;
    pendiente_.reset();
    descargada_.reset();
  }
  const std::string direccion = direccion_de_comprobacion();
  if (!es_https(direccion)) return fallo("the update endpoint is not https: " + direccion);
  const auto actual = leer_version(ajustes_.version_actual);
  if (!actual) return fallo(actual.error());

  auto respuesta =
      descargador_.obtener({direccion, {{"Accept", "application/json"}}, limite_de_comprobacion, tamano_maximo_de_comprobacion}, {});
  if (!respuesta) return fallo(respuesta.error());
  auto lanzamiento = leer_lanzamiento(respuesta->estado, respuesta->cuerpo, *actual, ajustes_.plataforma());
  if (lanzamiento && *lanzamiento) {
    std::lock_guard l(mutex_);
    if (comprobaciones_ == esta) pendiente_ = Pendiente{esta, **lanzamiento};
  }
  return lanzamiento;
}

Resultado<std::pair<std::uint64_t, std::string>> Actualizador::bajar(const AvisosDeProgreso& avisos) {
  std::optional<Pendiente> pendiente;
  {
    std::lock_guard l(mutex_);
    pendiente = pendiente_;
  }
  if (!pendiente) return fallo("there is no update to download: the last check found none");
  auto bytes = descargar_verificada(descargador_, pendiente->lanzamiento, ajustes_.clave, avisos, ajustes_.tamano_maximo,
                                    ajustes_.plazo_de_descarga);
  if (!bytes) return fallo(bytes.error());
  return std::pair{pendiente->comprobacion, std::move(*bytes)};
}

Hecho Actualizador::descargar(const AvisosDeProgreso& avisos) {
  auto bajada = bajar(avisos);
  if (!bajada) return fallo(bajada.error());
  std::lock_guard l(mutex_);
  // A check made meanwhile announced something else: these bytes belong to nothing any more.
  if (!pendiente_ || pendiente_->comprobacion != bajada->first) {
    return fallo("the update changed while it was downloading: check again");
  }
  descargada_ = std::make_shared<const std::string>(std::move(bajada->second));
  return {};
}

Hecho Actualizador::instalar() {
  std::shared_ptr<const std::string> bytes;
  {
    std::lock_guard l(mutex_);
    bytes = descargada_;
  }
  if (!bytes) return fallo("the update has not been downloaded");
  return poner(*bytes);
}

Hecho Actualizador::descargar_e_instalar(const AvisosDeProgreso& avisos) {
  auto bajada = bajar(avisos);
  if (!bajada) return fallo(bajada.error());
  return poner(bajada->second);
}

Hecho Actualizador::poner(const std::string& bytes) {
  std::lock_guard l(instalacion_);
  return instalador_.instalar(bytes);
}

}  // namespace brevantix::actualizador
