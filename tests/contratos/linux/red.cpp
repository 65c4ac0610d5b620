// libcurl's HTTP client and download against the loopback HTTPS server, under the same contracts as the
// doubles.
#include "apoyo/servidor_https_externo.hpp"
#include "contratos/descarga_contrato.hpp"
#include "contratos/http_contrato.hpp"
#include "plataforma/linux/descargador_curl.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace brevantix::contrato {

struct HttpCurl : prueba::Servidor {
  std::unique_ptr<Http> cliente() {
    return std::make_unique<linux_gtk::HttpCurl>(datos().certificado, std::vector<std::string>{"127.0.0.1"});
  }
};

struct DescargadorCurl : prueba::Servidor {
  linux_gtk::DescargadorCurl real{datos().certificado, {"127.0.0.1"}};
  Descargador& descargador() { return real; }
};

using Clientes = ::testing::Types<HttpCurl>;
INSTANTIATE_TYPED_TEST_SUITE_P(http, ContratoDeHttp, Clientes);
using Descargadores = ::testing::Types<DescargadorCurl>;
INSTANTIATE_TYPED_TEST_SUITE_P(descarga, ContratoDeDescarga, Descargadores);

}  // namespace brevantix::contrato
