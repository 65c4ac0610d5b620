#pragma once
// What every single-instance service promises its callers: this test is the first copy, and later starts
// are other copies (processes, for the systems' services). `F` gives:
//   InstanciaUnica& servicio();                    // this copy's
//   bool en_hilo_ui();                             // whether the caller is on this copy's UI thread
//   Resultado<Papel> otra_copia(const std::string& id);  // starts another copy for `id` and waits, this
//                                                  // copy's UI running meanwhile, until it knows its role

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "plataforma/servicios/instancia_unica.hpp"

namespace brevantix {
// Readable failures.
inline void PrintTo(Papel p, std::ostream* os) { *os << (p == Papel::primera ? "primera" : "entregada"); }
}  // namespace brevantix

namespace brevantix::contrato {

template <class F>
class ContratoDeInstanciaUnica : public ::testing::Test {
 protected:
  // Identifiers of this run only.
  std::string id(std::string_view nombre) const { return "com.quorvant.brevantix.contrato_" + std::string(nombre) + sufijo_; }
  void iniciar(const std::string& identificador) {
    const auto papel = fabrica.servicio().iniciar(identificador, [this] {
      en_ui = en_ui && fabrica.en_hilo_ui();
      ++atendidos;
    });
    ASSERT_EQ(papel, Papel::primera);
  }

  F fabrica;
  std::atomic<int> atendidos = 0;
  std::atomic<bool> en_ui = true;

 private:
  std::string sufijo_ = "_" + std::to_string(std::random_device{}() % 1000000);
};

TYPED_TEST_SUITE_P(ContratoDeInstanciaUnica);

// A later start hands over and ends only once this copy's handler has run, on its UI thread.
TYPED_TEST_P(ContratoDeInstanciaUnica, UnArranqueMasTardeEntregaTrasAtenderse) {
  const std::string id = this->id("entrega");
  this->iniciar(id);
  for (int vez = 1; vez <= 2; ++vez) {
    EXPECT_EQ(this->fabrica.otra_copia(id), Papel::entregada);
    EXPECT_EQ(this->atendidos, vez);
  }
  EXPECT_TRUE(this->en_ui);
}

// Another identifier is another program; once this copy gave its name up, a later start runs on its own.
TYPED_TEST_P(ContratoDeInstanciaUnica, OtroIdentificadorONombreLiberadoEsPrimera) {
  const std::string id = this->id("libera");
  this->iniciar(id);
  EXPECT_EQ(this->fabrica.otra_copia(this->id("otra")), Papel::primera);
  this->fabrica.servicio().liberar();
  EXPECT_EQ(this->fabrica.otra_copia(id), Papel::primera);
  EXPECT_EQ(this->atendidos, 0);
}

REGISTER_TYPED_TEST_SUITE_P(ContratoDeInstanciaUnica, UnArranqueMasTardeEntregaTrasAtenderse,
                            OtroIdentificadorONombreLiberadoEsPrimera);

// The other copies' side: a copy started for the contract reports its role through its exit status.
inline constexpr const char* variable_de_copia = "BREVANTIX_CONTRATO_COPIA";
inline constexpr int salida_entregada = 10, salida_primera = 11, salida_fallida = 12;
inline int salida_de(const Resultado<Papel>& p) {
  return !p ? salida_fallida : *p == Papel::entregada ? salida_entregada : salida_primera;
}
inline Resultado<Papel> papel_de_salida(int estado) {
  if (estado == salida_entregada) return Papel::entregada;
  if (estado == salida_primera) return Papel::primera;
  return fallo("the other copy ended with status " + std::to_string(estado));
}

}  // namespace brevantix::contrato
