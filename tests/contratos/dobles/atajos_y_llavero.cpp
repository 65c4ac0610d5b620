// The doubles of the shortcut service and the credential store under the same contracts as the systems'.
#include <algorithm>

#include "contratos/atajos_contrato.hpp"
#include "contratos/llavero_contrato.hpp"
#include "dobles/atajos_globales_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"

namespace brevantix::contrato {

struct AtajosGlobalesDoble {
  dobles::AtajosGlobalesDoble doble;

  AtajosGlobales& servicio() { return doble; }
  std::shared_ptr<void> ocupar(const Combinacion& c) {
    doble.ocupadas.push_back(c);
    return std::shared_ptr<void>(nullptr, [this, c](void*) { std::erase(doble.ocupadas, c); });
  }
  // The double's system: what it holds and what other programs hold.
  bool otro_puede_tomar(const Combinacion& c) {
    const auto nuestras = doble.registradas();
    return std::ranges::find(doble.ocupadas, c) == doble.ocupadas.end() &&
           std::ranges::find(nuestras, c) == nuestras.end();
  }
  void pulsar(const Combinacion& c) {
    doble.pulsar(c, EstadoDeTecla::pulsada);
    doble.pulsar(c, EstadoDeTecla::soltada);
  }
  void atender(const std::function<bool()>&) {}  // presses arrive inside pulsar
};

struct LlaveroEnMemoria {
  dobles::LlaveroEnMemoria doble;
  Llavero& llavero() { return doble; }
};

using Atajos = ::testing::Types<AtajosGlobalesDoble>;
INSTANTIATE_TYPED_TEST_SUITE_P(atajos, ContratoDeAtajos, Atajos);
using Llaveros = ::testing::Types<LlaveroEnMemoria>;
INSTANTIATE_TYPED_TEST_SUITE_P(llavero, ContratoDelLlavero, Llaveros);

}  // namespace brevantix::contrato
