#pragma once
// What every global shortcut service promises its callers. `F` gives:
//   AtajosGlobales& servicio();
//   std::shared_ptr<void> ocupar(const Combinacion&);   // another program holds it while the holder lives
//   bool otro_puede_tomar(const Combinacion&);           // another program could take it now
//   void pulsar(const Combinacion&);                     // the user presses and releases its keys
//   void atender(const std::function<bool()>& hasta);    // runs the service's context until `hasta` or a while.
// The combinations here are letters and function keys every system has.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix {
// Readable failures.
inline void PrintTo(const Combinacion& c, std::ostream* os) { *os << texto_de_combinacion(c); }
}  // namespace brevantix

namespace brevantix::contrato {

inline Combinacion combinacion(std::string_view texto) { return *interpretar_combinacion(texto); }

template <class F>
class ContratoDeAtajos : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fabrica.servicio().iniciar([this](const Combinacion& c, EstadoDeTecla e) {
      if (e == EstadoDeTecla::pulsada) pulsadas.push_back(c);
    }));
  }
  void TearDown() override { EXPECT_TRUE(fabrica.servicio().quitar_todos()); }

  AtajosGlobales& servicio() { return fabrica.servicio(); }
  // Presses arrive in order: once `ultima` has come, every press before it has too.
  void pulsar_y_esperar(const std::vector<Combinacion>& teclas, const Combinacion& ultima) {
    const auto antes = std::ranges::count(pulsadas, ultima);
    for (const auto& c : teclas) fabrica.pulsar(c);
    fabrica.atender([&] { return std::ranges::count(pulsadas, ultima) > antes; });
    ASSERT_GT(std::ranges::count(pulsadas, ultima), antes) << "the last press never came";
  }

  F fabrica;
  std::vector<Combinacion> pulsadas;
};

TYPED_TEST_SUITE_P(ContratoDeAtajos);

inline std::string ocupada(const Combinacion& c) { return "HotKey already registered: " + texto_de_combinacion(c); }

// One outcome per entry, in order: ours already, twice in the list, no such key; the others go on.
TYPED_TEST_P(ContratoDeAtajos, CadaEntradaTieneSuResultadoEnOrden) {
  const Combinacion a = combinacion("Ctrl+Alt+KeyJ"), b = combinacion("Shift+F7");
  const Combinacion sin_tecla{Modificador::control, "Fn"}, vacia{Modificador::control, ""};
  ASSERT_TRUE(this->servicio().registrar(a));
  const std::vector<Combinacion> lista = {a, b, sin_tecla, b, vacia};
  const auto r = this->servicio().registrar_todas(lista);
  const std::vector<Hecho> esperado = {fallo(ocupada(a)), Hecho{},
                                       fallo("Unable to register hotkey: Unknown VKCode for Fn"), fallo(ocupada(b)),
                                       fallo("Unable to register hotkey: Unknown VKCode for ")};
  EXPECT_EQ(r, esperado);
  EXPECT_EQ(this->servicio().registrar(b), fallo(ocupada(b)));
}

TYPED_TEST_P(ContratoDeAtajos, LaDeOtroProgramaEstaOcupadaHastaQueLaSuelta) {
  const Combinacion ajena = combinacion("Ctrl+Alt+KeyH"), libre = combinacion("Ctrl+Shift+F8");
  {
    const auto otro = this->fabrica.ocupar(ajena);
    const std::vector<Combinacion> lista = {ajena, libre};
    EXPECT_EQ(this->servicio().registrar_todas(lista), (std::vector<Hecho>{fallo(ocupada(ajena)), Hecho{}}));
  }
  EXPECT_TRUE(this->servicio().registrar(ajena)) << "free once the other program let it go";
  EXPECT_FALSE(this->fabrica.otro_puede_tomar(ajena));
}

// Releasing one leaves the others held; releasing one not held is no failure; what is released is free for
// anybody, and can be registered again.
TYPED_TEST_P(ContratoDeAtajos, QuitarSueltaSoloLaQuitada) {
  const Combinacion quitada = combinacion("Ctrl+Shift+KeyU"), queda = combinacion("Ctrl+Shift+KeyI");
  const std::vector<Combinacion> lista = {quitada, queda};
  ASSERT_EQ(this->servicio().registrar_todas(lista), (std::vector<Hecho>{Hecho{}, Hecho{}}));
  ASSERT_TRUE(this->servicio().quitar(quitada));
  EXPECT_TRUE(this->servicio().quitar(combinacion("Ctrl+F11"))) << "not held: no failure";
  EXPECT_TRUE(this->fabrica.otro_puede_tomar(quitada));
  EXPECT_FALSE(this->fabrica.otro_puede_tomar(queda));
  EXPECT_EQ(this->servicio().registrar(queda), fallo(ocupada(queda)));
  EXPECT_TRUE(this->servicio().registrar(quitada));
  ASSERT_TRUE(this->servicio().quitar_todos());
  EXPECT_TRUE(this->fabrica.otro_puede_tomar(quitada));
  EXPECT_TRUE(this->fabrica.otro_puede_tomar(queda));
  EXPECT_TRUE(this->servicio().registrar(queda));
}

// Only registered combinations reach the handler, once per press, in order; a released one no longer does.
TYPED_TEST_P(ContratoDeAtajos, SoloLlegaLoRegistradoUnaVezPorPulsacion) {
  const Combinacion k = combinacion("Ctrl+Shift+KeyK"), l = combinacion("Ctrl+Shift+KeyL"),
                    ajena = combinacion("Ctrl+Shift+KeyJ");
  const std::vector<Combinacion> lista = {k, l};
  ASSERT_EQ(this->servicio().registrar_todas(lista), (std::vector<Hecho>{Hecho{}, Hecho{}}));
  this->pulsar_y_esperar({ajena, k, l}, l);
  EXPECT_EQ(this->pulsadas, (std::vector<Combinacion>{k, l}));
  ASSERT_TRUE(this->servicio().quitar(k));
  this->pulsar_y_esperar({k, l}, l);
  EXPECT_EQ(this->pulsadas, (std::vector<Combinacion>{k, l, l}));
}

REGISTER_TYPED_TEST_SUITE_P(ContratoDeAtajos, CadaEntradaTieneSuResultadoEnOrden,
                            LaDeOtroProgramaEstaOcupadaHastaQueLaSuelta, QuitarSueltaSoloLaQuitada,
                            SoloLlegaLoRegistradoUnaVezPorPulsacion);

}  // namespace brevantix::contrato
