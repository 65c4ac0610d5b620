/*
 * Typed tests that drive a downloader and check both its result and the notices it gave on the
 * way. Each test calls obtener, which passes the fixture's avisos along; these append to empiezos
 * and trozos, which the test reads afterwards. A platform runs the suite by instantiating it with
 * its own F.
 */
#pragma once
// What every updater download promises its callers, against the loopback server of http_contrato.hpp.
// `F` gives `Descargador& descargador()`, `en(ruta)`, `en_claro(ruta)`.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/servicios/descargador.hpp"

namespace brevantix::contrato {

// F is a member, so each test builds a new one.
template <class F>
class ContratoDeDescarga : public ::testing::Test {
 protected:
  // en("") is the bare origin; one that ends in ":0" has no real port, and stopping here gives a
  // clearer message than a failed connection.
  void SetUp() override { ASSERT_FALSE(fabrica.en("").ends_with(":0")) << "run through con_servidor_https"; }
  // A tamano_maximo of 0 sets no limit.
  Resultado<Descarga> obtener(std::string direccion, std::uint64_t tamano_maximo = 0,
                              std::vector<std::pair<std::string, std::string>> cabeceras = {}) {
    return fabrica.descargador().obtener({std::move(direccion), std::move(cabeceras), std::chrono::seconds(10), tamano_maximo},
                                         avisos);
  }

  F fabrica;
  // Neither vector is locked or cleared: the notices must all have come by the time obtener
  // returns, and a second download in the same test appends to the first one's.
  std::vector<std::pair<long, std::optional<std::uint64_t>>> empiezos;
  std::vector<std::size_t> trozos;
  AvisosDeDescarga avisos{[this](long e, std::optional<std::uint64_t> l) { empiezos.emplace_back(e, l); },
                          [this](std::size_t n) { trozos.push_back(n); }};
};

TYPED_TEST_SUITE_P(ContratoDeDescarga);

// The whole body, the given headers sent, the start told once with the announced length and every chunk
// told as it came.
TYPED_TEST_P(ContratoDeDescarga, ElCuerpoLlegaEnteroYAvisado) {
  const auto d = this->obtener(this->fabrica.en("/eco"), 0, {{"Accept", "application/octet-stream"}});
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->estado, 200);
  EXPECT_TRUE(d->cuerpo.starts_with("GET /eco\n")) << d->cuerpo;
  EXPECT_NE(d->cuerpo.find("\naccept: application/octet-stream\n"), std::string::npos) << d->cuerpo;
  ASSERT_EQ(this->empiezos.size(), 1u);
  EXPECT_EQ(this->empiezos[0], (std::pair<long, std::optional<std::uint64_t>>{200, d->cuerpo.size()}));
  // Only the sum is checked, since a downloader may split the body where it likes.
  std::size_t suma = 0;
  for (auto n : this->trozos) suma += n;
  EXPECT_EQ(suma, d->cuerpo.size());

  // No Content-Length: the body runs to the connection's end, and a limit it fits is no refusal.
  const auto sin_longitud = this->obtener(this->fabrica.en("/sin-longitud"), 5000);
  ASSERT_TRUE(sin_longitud) << sin_longitud.error();
  EXPECT_EQ(sin_longitud->cuerpo, std::string(5000, 'x'));
  // back(), because the first download left its own entry; with no announced length the start
  // carries nullopt.
  EXPECT_EQ(this->empiezos.back(), (std::pair<long, std::optional<std::uint64_t>>{200, std::nullopt}));
}

TYPED_TEST_P(ContratoDeDescarga, RechazosConSuMotivo) {
  struct Caso {
    std::string direccion;
    std::uint64_t tamano_maximo;
    std::string inicio;  // of the failure text
  };
  const std::string eco = this->fabrica.en("/eco");
  // The first body is over 5 bytes with its "GET /eco" line alone, so the announced length is
  // enough to refuse it. The second announces nothing, so its 5000 bytes pass the limit of 4000
  // only while being read. In the last, the explicit count of 6 keeps the leading NUL, where a
  // plain literal would end.
  const Caso casos[] = {
      {eco, 5, "the download was refused: the server announces "},
      {this->fabrica.en("/sin-longitud"), 4000, "the download was refused: the body goes past the limit of 4000 bytes"},
      {this->fabrica.en_claro("/eco"), 0, "only https addresses are allowed for updates: "},
      {eco + std::string("\0/otro", 6), 0, "URL rejected: the address holds a control character"},
  };
  for (const auto& c : casos) {
    const auto d = this->obtener(c.direccion, c.tamano_maximo);
    ASSERT_FALSE(d) << c.direccion << ": " << d->cuerpo;
    EXPECT_TRUE(d.error().starts_with(c.inicio)) << c.direccion << ": " << d.error();
  }
  // The count of 4 takes in the NUL after the three visible characters.
  EXPECT_EQ(this->obtener(eco, 0, {{"Accept", std::string("*/*\0", 4)}}),
            fallo("the request header Accept holds a control character"));
}

TYPED_TEST_P(ContratoDeDescarga, CanceladoNoDescargaMas) {
  // Cancelled before any request: the state has to hold for later downloads, which then fail
  // without telling a start.
  this->fabrica.descargador().cancelar();
  EXPECT_EQ(this->obtener(this->fabrica.en("/eco")), fallo("the download was cancelled: the program is closing"));
  EXPECT_TRUE(this->empiezos.empty());
}

// A TYPED_TEST_P left out of this list makes gtest report an error.
REGISTER_TYPED_TEST_SUITE_P(ContratoDeDescarga, ElCuerpoLlegaEnteroYAvisado, RechazosConSuMotivo,
                            CanceladoNoDescargaMas);

}  // namespace brevantix::contrato
