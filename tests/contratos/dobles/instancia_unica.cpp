// The single-instance double under the same contract as the systems' services: the other copies are
// doubles of the same session.

#include "contratos/instancia_unica_contrato.hpp"
#include "dobles/instancia_unica_doble.hpp"

namespace brevantix::contrato {

struct InstanciaUnicaDoble {
  std::shared_ptr<dobles::SesionDeInstancias> sesion = std::make_shared<dobles::SesionDeInstancias>();
  dobles::InstanciaUnicaDoble primera{sesion};

  InstanciaUnica& servicio() { return primera; }
  bool en_hilo_ui() { return true; }  // its copies run on the test's thread
  Resultado<Papel> otra_copia(const std::string& id) {
    dobles::InstanciaUnicaDoble otra{sesion};
    return otra.iniciar(id, {});
  }
};

using Instancias = ::testing::Types<InstanciaUnicaDoble>;
INSTANTIATE_TYPED_TEST_SUITE_P(instancia, ContratoDeInstanciaUnica, Instancias);

}  // namespace brevantix::contrato
