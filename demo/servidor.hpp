#pragma once
// The demo panel's server: HTTPS on 127.0.0.1 port P (the panel origin https://127.0.0.1:P and, by name,
// the alternate origin https://localhost:P), HTTPS on P+1 and plain HTTP on P+2 (pages the program must
// refuse). Every listener serves the same site; all of them share one script store and one log.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "demo/actualizacion.hpp"
#include "demo/bitacora.hpp"
#include "demo/certificado.hpp"
#include "demo/guiones.hpp"
#include "plataforma/comun/resultado.hpp"

namespace brevantix::demo {

// The bearer token the effect endpoints accept.
inline constexpr std::string_view token_demo = "demo-token-brevantix";

struct ConsultaDeActualizacion {
  std::string target, arch, version;
};
struct RespuestaDeActualizacion {
  int estado = 204;
  std::string cuerpo;
  std::string tipo = "application/json";
};
using ManejadorDeActualizacion = std::function<RespuestaDeActualizacion(const ConsultaDeActualizacion&)>;

struct AjustesDelServidor {
  std::uint16_t puerto = BREVANTIX_PUERTO_DEMO;
  Certificado certificado = certificado_de_la_compilacion();
  // One line per request and per notable event (panel loaded, effect fired); none when empty.
  std::function<void(const std::string&)> registro;
};

class ServidorDemo {
 public:
  // Makes the certificate if needed, binds the three ports and starts serving.
  static Resultado<std::unique_ptr<ServidorDemo>> iniciar(AjustesDelServidor ajustes = {});
  ~ServidorDemo();
  ServidorDemo(const ServidorDemo&) = delete;
  ServidorDemo& operator=(const ServidorDemo&) = delete;

  Guiones& guiones();
  Bitacora& bitacora();
  // Answers the update endpoint; 204 (no update) until set.
  void fijar_actualizacion(ManejadorDeActualizacion manejador);
  // Offers this signed build (file at ruta_del_archivo_de_actualizacion) until it has been downloaded once;
  // 204 afterwards.
  void ofrecer_actualizacion(OfertaDeActualizacion oferta);

  // While stalled, effect requests are taken (and noted) but never answered: each is held until the
  // stall ends or the server stops, past any client's limit.
  void estancar_efectos(bool estancado);

  std::uint16_t puerto() const;
  std::string origen_panel() const;        // https://127.0.0.1:P
  std::string origen_alterno() const;      // https://localhost:P
  std::string origen_otro_puerto() const;  // https://127.0.0.1:P+1
  std::string origen_http() const;         // http://127.0.0.1:P+2

  // Blocks until detener() is called from another thread (or a signal handler's thread).
  void esperar_fin();
  void detener();

  struct Estado;

 private:
  explicit ServidorDemo(std::unique_ptr<Estado> estado);
  std::unique_ptr<Estado> estado_;
};

}  // namespace brevantix::demo
