/*
 * Fetches an update's body and hands it back once its minisign signature has matched. The address
 * and signature text are judged first, so a refusal there costs no request. The download then
 * relays its progress through two local callbacks, and the status, the end notice and the
 * signature check follow in that order.
 */
#include "actualizador/descarga_verificada.hpp"

#include "actualizador/direccion.hpp"
#include "actualizador/minisign.hpp"

namespace brevantix::actualizador {

Resultado<std::string> descargar_verificada(Descargador& descargador, const Lanzamiento& lanzamiento,
                                            std::string_view clave, const AvisosDeProgreso& avisos,
                                            std::uint64_t tamano_maximo, std::chrono::milliseconds plazo) {
  if (!es_https(lanzamiento.direccion)) {
    return fallo("the update's download address is not https: " + lanzamiento.direccion);
  }
  // A missing, unreadable or foreign signature is refused before anything is downloaded.
  auto verificacion = preparar_verificacion(clave, lanzamiento.firma);
  if (!verificacion) return fallo(verificacion.error());
  // Progress is about the update itself: an error page's body is not reported.
  bool en_curso = false;
  AvisosDeDescarga a;
  // Both callbacks refer to locals of this call, so they may run while `obtener` does but not
  // after this function returns. Each notice is tested before use because calling an empty
  // std::function throws.
  a.al_empezar = [&](long estado, std::optional<std::uint64_t> longitud) {
    en_curso = estado == 200;
    if (en_curso && avisos.al_empezar) avisos.al_empezar(longitud);
  };
  a.al_recibir = [&](std::size_t bytes) {
    if (en_curso && avisos.al_recibir) avisos.al_recibir(bytes);
  };
  auto descarga =
      descargador.obtener({lanzamiento.direccion, {{"Accept", "application/octet-stream"}}, plazo, tamano_maximo}, a);
  if (!descarga) return fallo(descarga.error());
  if (descarga->estado != 200) {
    return fallo("Download request failed with status: " + std::to_string(descarga->estado));
  }
  if (avisos.al_terminar) avisos.al_terminar();
  // `al_terminar` has already run here, so a page told that the bytes are in can still get a
  // refusal.
  if (auto v = verificar_minisign(verificacion->clave, verificacion->firma, descarga->cuerpo); !v) return fallo(v.error());
  return std::move(descarga->cuerpo);
}

}  // namespace brevantix::actualizador
