#pragma once
// What every credential store promises its callers. `F` gives `Llavero& llavero()`.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/servicios/llavero.hpp"

namespace brevantix::contrato {

template <class F>
class ContratoDelLlavero : public ::testing::Test {
 protected:
  // Entries of this run only, so that runs side by side and earlier runs' leftovers never meet.
  std::string servicio(std::string_view base = "BrevantixContrato") const { return std::string(base) + sufijo_; }

  std::unique_ptr<EntradaDelLlavero> abrir(const std::string& servicio, const std::string& cuenta) {
    auto e = fabrica.llavero().abrir(servicio, cuenta);
    EXPECT_TRUE(e) << (e ? "" : e.error().descripcion);
    usadas_.emplace_back(servicio, cuenta);
    return e ? std::move(*e) : nullptr;
  }
  std::unique_ptr<EntradaDelLlavero> abrir(const std::string& cuenta = "acceso") { return abrir(servicio(), cuenta); }

  void TearDown() override {
    for (const auto& [s, c] : usadas_) {
      if (auto e = fabrica.llavero().abrir(s, c)) (void)(*e)->borrar();
    }
  }

  F fabrica;

 private:
  std::string sufijo_ = "-" + std::to_string(std::random_device{}());
  std::vector<std::pair<std::string, std::string>> usadas_;
};

TYPED_TEST_SUITE_P(ContratoDelLlavero);

// What is set reads back byte for byte, replaces what was there, and is what any other entry opened on the
// same key reads: nothing is kept in the entry itself.
TYPED_TEST_P(ContratoDelLlavero, LoFijadoSeLeeDesdeCualquierEntradaYLoReemplaza) {
  auto entrada = this->abrir();
  ASSERT_TRUE(entrada);
  const std::string secretos[] = {
      "x",
      R"({"email":"ana@b.c","clave":"co\"mi\"llas \\ barra"})",
      "una\notra\r\n\ttab",
      R"({"correo":"ñandú@x","clave":"日本🎉 contraseña"})",
  };
  for (const auto& secreto : secretos) {
    ASSERT_TRUE(entrada->fijar(secreto)) << secreto;
    EXPECT_EQ(entrada->leer(), secreto);
    auto otra = this->abrir();
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->leer(), secreto);
  }
}

TYPED_TEST_P(ContratoDelLlavero, UnaEntradaSinSecretoNoSeLeeNiSeBorra) {
  auto entrada = this->abrir();
  ASSERT_TRUE(entrada);
  auto sin_entrada = [](const auto& r) {
    return !r && r.error().tipo == TipoDeFalloDelLlavero::sin_entrada &&
           r.error().descripcion == "No matching entry found in secure storage";
  };
  EXPECT_TRUE(sin_entrada(entrada->leer()));
  EXPECT_TRUE(sin_entrada(entrada->borrar()));
  ASSERT_TRUE(entrada->fijar("efímero"));
  ASSERT_TRUE(entrada->borrar());
  EXPECT_TRUE(sin_entrada(entrada->leer()));
  EXPECT_TRUE(sin_entrada(entrada->borrar()));
  EXPECT_TRUE(sin_entrada(this->abrir()->leer()));
}

// Service and account together name the entry: neither alone.
TYPED_TEST_P(ContratoDelLlavero, CadaServicioYCuentaEsUnaEntradaAparte) {
  const std::string uno = this->servicio(), otro = this->servicio("BrevantixContratoOtro");
  ASSERT_TRUE(this->abrir(uno, "acceso")->fijar("uno-acceso"));
  ASSERT_TRUE(this->abrir(uno, "atajos")->fijar("uno-atajos"));
  ASSERT_TRUE(this->abrir(otro, "acceso")->fijar("otro-acceso"));
  ASSERT_TRUE(this->abrir(uno, "atajos")->borrar());
  EXPECT_EQ(this->abrir(uno, "acceso")->leer(), "uno-acceso");
  EXPECT_EQ(this->abrir(otro, "acceso")->leer(), "otro-acceso");
  EXPECT_EQ(this->abrir(uno, "atajos")->leer().error().tipo, TipoDeFalloDelLlavero::sin_entrada);
}

// The limit is counted in UTF-16 bytes on every system; a secret over it is refused and the earlier one
// stays.
TYPED_TEST_P(ContratoDelLlavero, ElLimiteSeCuentaEnUtf16YLoAnteriorQueda) {
  auto veces = [](std::string_view t, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += t;
    return s;
  };
  struct Caso {
    std::string secreto;
    bool cabe;
  };
  // "ñ" is two UTF-8 bytes and one UTF-16 unit; "🎉" four UTF-8 bytes and two units.
  const Caso casos[] = {{veces("x", 1280), true},  {veces("x", 1281), false}, {veces("ñ", 1280), true},
                        {veces("ñ", 1281), false}, {veces("🎉", 640), true},  {veces("🎉", 641), false}};
  auto entrada = this->abrir();
  ASSERT_TRUE(entrada);
  for (const auto& [secreto, cabe] : casos) {
    ASSERT_TRUE(entrada->fijar("previo"));
    const auto fijado = entrada->fijar(secreto);
    if (cabe) {
      EXPECT_TRUE(fijado) << secreto.size() << ": " << (fijado ? "" : fijado.error().descripcion);
      EXPECT_EQ(entrada->leer(), secreto);
      continue;
    }
    ASSERT_FALSE(fijado) << secreto.size();
    EXPECT_EQ(fijado.error().tipo, TipoDeFalloDelLlavero::demasiado_largo);
    EXPECT_EQ(fijado.error().descripcion,
              "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
    EXPECT_EQ(entrada->leer(), "previo");
  }
}

REGISTER_TYPED_TEST_SUITE_P(ContratoDelLlavero, LoFijadoSeLeeDesdeCualquierEntradaYLoReemplaza,
                            UnaEntradaSinSecretoNoSeLeeNiSeBorra, CadaServicioYCuentaEsUnaEntradaAparte,
                            ElLimiteSeCuentaEnUtf16YLoAnteriorQueda);

}  // namespace brevantix::contrato
