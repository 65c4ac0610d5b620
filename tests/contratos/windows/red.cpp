// WinHTTP's HTTP client and download against the loopback HTTPS server, under the same contracts as the
// doubles.
#include "apoyo/servidor_https_externo.hpp"
#include "contratos/descarga_contrato.hpp"
#include "contratos/http_contrato.hpp"
#include "plataforma/windows/descargador_windows.hpp"
#include "plataforma/windows/http_windows.hpp"

namespace brevantix::contrato {

struct HttpWindows : prueba::Servidor {
  std::unique_ptr<Http> cliente() {
    return std::make_unique<windows::HttpWindows>(datos().certificado, std::vector<std::string>{"127.0.0.1"});
  }
};

struct DescargadorWindows : prueba::Servidor {
  windows::DescargadorWindows real{datos().certificado, {"127.0.0.1"}};
  Descargador& descargador() { return real; }
};

using Clientes = ::testing::Types<HttpWindows>;
INSTANTIATE_TYPED_TEST_SUITE_P(http, ContratoDeHttp, Clientes);
using Descargadores = ::testing::Types<DescargadorWindows>;
INSTANTIATE_TYPED_TEST_SUITE_P(descarga, ContratoDeDescarga, Descargadores);

}  // namespace brevantix::contrato
