// Arbitrary bytes through the minisign key and signature readers, and through the check that pairs them
// before a download. The first byte picks the reader; the rest is the Base64 text of the file.

#include <cstdint>
#include <string_view>

#include "actualizador/minisign.hpp"

namespace {

using namespace brevantix::actualizador;

// A real key's text, so that signatures that read can also be checked against something.
constexpr std::string_view clave_de_prueba =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQTc3MUE3MEM0QTZFNTEyQgpSV1FyVVc1S0RLZHhwK2lZMXJ4V0ZFYUpyVTVBb2hmOU1ZbHNPTGtSSjlQTkRzQnE4WDdJSUowMQo=";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  const std::string_view texto(reinterpret_cast<const char*>(datos + 1), largo - 1);
  switch (datos[0] % 3) {
    case 0:
      (void)leer_clave_minisign(texto);
      break;
    case 1:
      if (auto firma = leer_firma_minisign(texto); firma) {
        if (auto clave = leer_clave_minisign(clave_de_prueba); clave) (void)verificar_minisign(*clave, *firma, "datos");
      }
      break;
    default:
      (void)preparar_verificacion(clave_de_prueba, texto);
      (void)preparar_verificacion(texto, texto);
      break;
  }
  return 0;
}
