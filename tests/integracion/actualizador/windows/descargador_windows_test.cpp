// The updater's WinHTTP downloads against the loopback HTTPS server (con_servidor_https starts it).
#include "plataforma/windows/descargador_windows.hpp"

#include <gtest/gtest.h>

#include "apoyo/servidor_https_externo.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

// Runs each download through a fresh fixture, since GoogleTest builds one per test: the notices
// start empty and a cancellation cannot reach the next test. The callbacks in `avisos` write into
// `empiezos` and `recibidos`, which the tests compare with the result `obtener` returns.
class DescargadorWindowsTest : public ::testing::Test {
 protected:
  const Servidor& s = Servidor::datos();
  DescargadorWindows descargador{s.certificado, {"127.0.0.1"}};
  std::vector<std::pair<long, std::optional<std::uint64_t>>> empiezos;
  std::size_t recibidos = 0;
  AvisosDeDescarga avisos{[this](long e, std::optional<std::uint64_t> l) { empiezos.emplace_back(e, l); },
                          [this](std::size_t n) { recibidos += n; }};
  // A fatal failure here makes GoogleTest skip the test body, so nothing is requested with port 0.
  void SetUp() override { ASSERT_NE(s.puerto_https, 0) << "run through con_servidor_https"; }
};

TEST_F(DescargadorWindowsTest, ElCuerpoLlegaAvisadoTrasLasRedirecciones) {
  const auto d = descargador.obtener({s.en("/redirige/2/302"), {{"Accept", "application/octet-stream"}}, 5s, 0}, avisos);
  ASSERT_TRUE(d) << d.error();
  EXPECT_EQ(d->estado, 200);
  EXPECT_TRUE(d->cuerpo.starts_with("GET /eco\n")) << d->cuerpo;
  EXPECT_NE(d->cuerpo.find("accept: application/octet-stream"), std::string::npos) << d->cuerpo;
  EXPECT_EQ(d->cuerpo.find("user-agent"), std::string::npos) << d->cuerpo;
  // Two redirects precede the final answer, yet only that answer may be announced: one entry, with
  // status 200.
  ASSERT_EQ(empiezos.size(), 1u);
  EXPECT_EQ(empiezos[0].first, 200);
  // An absent length compares unequal to any number, so this also requires that the length was
  // announced.
  EXPECT_EQ(empiezos[0].second, d->cuerpo.size());
  EXPECT_EQ(recibidos, d->cuerpo.size());
}

TEST_F(DescargadorWindowsTest, RechazosConSuMotivo) {
  struct Caso {
    std::string ruta;
    // 0 sets no limit, as the redirect test shows by receiving a whole body with it.
    std::uint64_t tamano_maximo;
    std::chrono::milliseconds limite;
    // Only the start is compared, because the rest of some messages varies.
    std::string inicio;
  };
  // The two size refusals differ: `/eco` fails on its announced length against 10, while
  // `/sin-longitud` announces none and fails once its 5000 bytes pass 4000.
  const Caso casos[] = {
      {"/eco", 10, 5s, "the download was refused: the server announces "},
      {"/sin-longitud", 4000, 5s, "the download was refused: the body goes past the limit of 4000 bytes"},
      {"/a-http", 0, 5s, "only https addresses are allowed for updates: "},
      {"/calla", 0, 1500ms, "Operation timed out after "},
  };
  for (const auto& c : casos) {
    const auto d = descargador.obtener({s.en(c.ruta), {}, c.limite, c.tamano_maximo}, avisos);
    ASSERT_FALSE(d) << c.ruta;
    EXPECT_TRUE(d.error().starts_with(c.inicio)) << c.ruta << ": " << d.error();
  }
  // A body of exactly the limit, 5000 of 5000, is accepted; it also shows the same object still
  // downloads after four refusals.
  const auto entera = descargador.obtener({s.en("/sin-longitud"), {}, 5s, 5000}, avisos);
  ASSERT_TRUE(entera) << entera.error();
  EXPECT_EQ(entera->cuerpo.size(), 5000u);
}

TEST_F(DescargadorWindowsTest, UnaDireccionOCabeceraConControlesNoSeDescarga) {
  // The explicit lengths 6 and 4 keep the NUL inside the strings; without them construction would
  // stop at it, leaving an ordinary address and header.
  const std::pair<std::string, std::string> casos[] = {{s.en("/eco") + std::string("\0/otro", 6), "*/*"},
                                                       {s.en("/eco"), std::string("*/*\0", 4)}};
  for (const auto& [direccion, aceptar] : casos) {
    const auto d = descargador.obtener({direccion, {{"Accept", aceptar}}, 5s, 0}, avisos);
    EXPECT_FALSE(d) << direccion << ": " << d->cuerpo;
  }
  EXPECT_TRUE(empiezos.empty());
}

TEST_F(DescargadorWindowsTest, CanceladoNoDescargaMas) {
  // Cancelling comes before any download starts, so the refusal must hold for later calls, not
  // just one in progress.
  descargador.cancelar();
  const auto d = descargador.obtener({s.en("/eco"), {}, 5s, 0}, avisos);
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "the download was cancelled: the program is closing");
  EXPECT_TRUE(empiezos.empty());
}

}  // namespace
}  // namespace brevantix::windows
