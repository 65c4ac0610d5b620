#include "atajos/disparo.hpp"

#include <chrono>
#include <optional>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/peticion_segura.hpp"
#include "plataforma/comun/texto.hpp"

namespace brevantix {
namespace {

constexpr auto limite_de_la_llamada = std::chrono::seconds(5);

std::string con_comillas(std::string_view nombre) { return "«" + std::string(nombre) + "»"; }

void avisar_fallo(ServiciosDeAtajos& s, std::string mensaje) { s.emitir("atajo:fallo", JsonOrdenado(std::move(mensaje))); }

std::string cuerpo_de(const Disparo& d) {
  if (d.detener) return "{}";
  JsonOrdenado cuerpo;
  cuerpo["efectoId"] = d.efectoId;
  return cuerpo.dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace);
}

long long milisegundos_desde(std::chrono::steady_clock::time_point inicio, std::chrono::steady_clock::time_point fin) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(fin - inicio).count();
}

// The outcome of one press's call, on the HTTP client's thread.
void al_contestar(ServiciosDeAtajos& s, const Disparo& d, std::chrono::steady_clock::time_point inicio,
                  const Resultado<RespuestaHttp>& respuesta) {
  if (!respuesta) {
    s.bitacora.anotar("sin respuesta tras " + std::to_string(milisegundos_desde(inicio, std::chrono::steady_clock::now())) +
                      " ms: " + respuesta.error());
    avisar_fallo(s, con_comillas(d.nombre) + ": no se pudo hablar con Brevantix.");
    return;
  }
  const std::string cuerpo = respuesta->cuerpo ? utf8_con_reemplazos(*respuesta->cuerpo) : std::string();
  s.bitacora.anotar("respuesta " + std::to_string(respuesta->estado) + " en " +
                    std::to_string(milisegundos_desde(inicio, respuesta->llegada)) + " ms → " +
                    std::string(recortar_espacios(cuerpo)));
  if (respuesta->estado >= 200 && respuesta->estado <= 299) {
    s.emitir("atajo:disparado", JsonOrdenado(d.nombre));
  } else {
    avisar_fallo(s, con_comillas(d.nombre) + ": el servidor contestó " + std::to_string(respuesta->estado) + ".");
  }
}

}  // namespace

std::string direccion_de_la_llamada(std::string_view baseUrl, bool detener) {
  std::string base(baseUrl);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + (detener ? "/api/efectos/detener" : "/api/efectos/disparar");
}

void al_pulsar(ServiciosDeAtajos& s, const Combinacion& pulsada, EstadoDeTecla estado) {
  if (estado == EstadoDeTecla::soltada) return;
  std::optional<Disparo> disparo;
  {
    std::lock_guard cerrojo(s.estado.cerrojo);
    const auto& c = s.estado.configuracion;
    for (const auto& a : c.lista) {
      // Parsed afresh on every press: nothing parsed is kept.
      auto combinacion = interpretar_combinacion(a.atajo);
      if (combinacion && *combinacion == pulsada) {
        disparo = Disparo{a.efectoId, a.nombre, c.token, c.baseUrl, a.efectoId == efecto_detener_todo};
        break;
      }
    }
  }
  if (!disparo) {
    s.bitacora.anotar("pulsado " + texto_de_combinacion(pulsada) + " pero no es de ningún efecto");
    return;
  }
  s.bitacora.anotar("PULSADO → " + disparo->nombre);
  if (disparo->token.empty() || disparo->baseUrl.empty()) {
    s.bitacora.anotar("sin token o sin dirección: no se puede disparar");
    avisar_fallo(s, con_comillas(disparo->nombre) + ": este equipo no está vinculado. Abre Brevantix y entra en tu cuenta.");
    return;
  }
  llamar_al_servidor(s, std::move(*disparo));
}

void llamar_al_servidor(ServiciosDeAtajos& s, Disparo d) {
  const auto inicio = std::chrono::steady_clock::now();
  std::string direccion = direccion_de_la_llamada(d.baseUrl, d.detener);
  // An address with a control character is not a valid URL: no request, as for any other such address.
  if (auto valida = comprobar_direccion(direccion); !valida) {
    al_contestar(s, d, inicio, fallo(valida.error()));
    return;
  }
  PeticionHttp peticion{"POST",
                        std::move(direccion),
                        {{"Authorization", "Bearer " + d.token}, {"Content-Type", "application/json"}, {"Accept", "*/*"}},
                        cuerpo_de(d)};
  auto enviada = s.http.enviar(std::move(peticion), limite_de_la_llamada,
                               [&s, d = std::move(d), inicio](Resultado<RespuestaHttp> respuesta) { al_contestar(s, d, inicio, respuesta); });
  if (!enviada) s.bitacora.anotar("no se pudo preparar la llamada: " + enviada.error());
}

}  // namespace brevantix
