// The doubles of the HTTP client and the updater download under the same contracts as the systems', over
// the test server's routes answered in memory.
#include <memory>

#include "contratos/descarga_contrato.hpp"
#include "contratos/dobles/sitio_en_memoria.hpp"
#include "contratos/http_contrato.hpp"
#include "dobles/descargador_doble.hpp"
#include "dobles/http_doble.hpp"

namespace brevantix::contrato {

// Every client made here shares one site, so a request from one can release another's that is held
// at /retenida.
struct HttpDoble {
  std::shared_ptr<SitioEnMemoria> sitio = std::make_shared<SitioEnMemoria>();

  std::unique_ptr<Http> cliente() {
    auto c = std::make_unique<dobles::HttpDoble>();
    // The lambda keeps its own reference to the site, which therefore lives as long as any client
    // that may still ask it.
    c->contestar = [sitio = sitio](const PeticionHttp& p) -> Resultado<RespuestaHttp> {
      auto r = sitio->atender(p.metodo, p.direccion, p.cabeceras, p.cuerpo);
      // The body goes over whole, even the 1 MiB of /grande; the site does no cutting to the cap.
      return RespuestaHttp{r.estado, std::chrono::steady_clock::now(), std::move(r.cuerpo)};
    };
    return c;
  }
  static std::string en(std::string_view ruta) { return SitioEnMemoria::en(ruta); }
  static std::string en_claro(std::string_view ruta) { return SitioEnMemoria::en_claro(ruta); }
};

struct DescargadorDoble {
  SitioEnMemoria sitio;
  dobles::DescargadorDoble doble;
  DescargadorDoble() {
    doble.trozo = 1000;
    // Captures this, so the struct must not be copied or moved; the mutex inside sitio already
    // prevents both.
    doble.servir = [this](const PeticionDeDescarga& p) -> Resultado<dobles::DescargadorDoble::Respuesta> {
      auto r = sitio.atender("GET", p.direccion, p.cabeceras, "");
      // The length travels apart from the body, so /sin-longitud arrives with none announced.
      return dobles::DescargadorDoble::Respuesta{r.estado, r.longitud, std::move(r.cuerpo)};
    };
  }
  Descargador& descargador() { return doble; }
  static std::string en(std::string_view ruta) { return SitioEnMemoria::en(ruta); }
  static std::string en_claro(std::string_view ruta) { return SitioEnMemoria::en_claro(ruta); }
};

using Clientes = ::testing::Types<HttpDoble>;
// The first argument prefixes the test names, as in http/ContratoDeHttp/0.
INSTANTIATE_TYPED_TEST_SUITE_P(http, ContratoDeHttp, Clientes);
using Descargadores = ::testing::Types<DescargadorDoble>;
INSTANTIATE_TYPED_TEST_SUITE_P(descarga, ContratoDeDescarga, Descargadores);

}  // namespace brevantix::contrato
