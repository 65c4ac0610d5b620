// A press: the look-up, the request it makes, the events and log lines of each outcome.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "atajos/configuracion.hpp"
#include "atajos/disparo.hpp"
#include "banco_de_atajos.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"

namespace brevantix {
namespace {

using pruebas::BancoDeAtajos;

// Sends key events through al_pulsar on a test bench of doubles and checks the request, the event
// and the log lines that follow. Outcomes that depend on the server arrive from a background call,
// so those tests wait for the event before reading anything. The others, such as a missing link or
// an unknown combination, are complete when al_pulsar returns and are read at once. The last test
// holds a call open while the configuration changes under it.
Combinacion combinacion(std::string_view texto) { return *interpretar_combinacion(texto); }

// The first two entries spell the same combination, and pressing Ctrl+A must fire the first,
// "confeti-1". F8 and F9 differ only in the case of the id: the lower-case one stops everything,
// the other is sent as an ordinary effect.
void configurar(BancoDeAtajos& b, std::string token, std::string base) {
  configurar_atajos(b.s, {{"Ctrl+KeyA", "confeti-1", "Confeti"}, {"ctrl+a", "otro", "Segundo"}, {"F8", "__detener_todo__", "Parar"},
                          {"F9", "__DETENER_TODO__", "Mayúsculas"}},
                    std::move(token), std::move(base));
}

// Waits for the background call of the last press.
void esperar_eventos(BancoDeAtajos& b, std::size_t n) {
  // Polls for up to 500 × 2 ms, about a second, and ends as soon as enough events are in.
  for (int i = 0; i < 500 && b.eventos().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Also fails when there are more events than expected. Like any ASSERT in a helper, it returns
  // from here only, not from the test.
  ASSERT_EQ(b.eventos().size(), n);
}

TEST(Disparo, DireccionCabecerasYCuerpo) {
  // All trailing slashes of the base address are removed before the path is added, and a path of
  // its own is kept: "/base///" becomes "/base/api/...". The stop entry uses another path and an
  // empty JSON object.
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> casos = {
      // base address, pressed keys, expected address, expected body
      {"https://panel.example", "Ctrl+A", "https://panel.example/api/efectos/disparar", R"({"efectoId":"confeti-1"})"},
      {"https://panel.example/", "Ctrl+A", "https://panel.example/api/efectos/disparar", R"({"efectoId":"confeti-1"})"},
      {"https://panel.example/base///", "Ctrl+A", "https://panel.example/base/api/efectos/disparar", R"({"efectoId":"confeti-1"})"},
      {"https://panel.example", "F8", "https://panel.example/api/efectos/detener", "{}"},
      {"https://panel.example", "F9", "https://panel.example/api/efectos/disparar", R"({"efectoId":"__DETENER_TODO__"})"},
  };
  for (const auto& [base, teclas, direccion, cuerpo] : casos) {
    // A new bench per row, so requests and events are counted from zero.
    BancoDeAtajos b;
    configurar(b, "tok", base);
    al_pulsar(b.s, combinacion(teclas), EstadoDeTecla::pulsada);
    esperar_eventos(b, 1);
    ASSERT_EQ(b.http.peticiones().size(), 1u);
    const auto p = b.http.peticiones()[0];
    EXPECT_EQ(p.metodo, "POST");
    EXPECT_EQ(p.direccion, direccion) << base;
    EXPECT_EQ(p.cuerpo, cuerpo);
    // Compares the whole list, so an extra header or another order fails too.
    EXPECT_EQ(p.cabeceras, (std::vector<std::pair<std::string, std::string>>{
                               {"Authorization", "Bearer tok"}, {"Content-Type", "application/json"}, {"Accept", "*/*"}}));
    EXPECT_EQ(b.http.ultimo_limite(), std::chrono::seconds(5));
  }
}

TEST(Disparo, ResultadosDeLaLlamada) {
  struct Caso {
    Resultado<RespuestaHttp> respuesta;
    std::string evento;
    std::string carga;
    // The elapsed milliseconds vary from run to run, so the line is checked by its beginning and
    // its end, leaving out the number between them.
    std::string linea_empieza;
    std::string linea_termina;
  };
  // The return type is spelled out so that the plain RespuestaHttp is converted to the Resultado
  // the table holds.
  auto con = [](long estado, std::string cuerpo) -> Resultado<RespuestaHttp> {
    return RespuestaHttp{estado, std::chrono::steady_clock::now(), std::move(cuerpo)};
  };
  // The status decides the event: a 200 whose body could not be read still counts as fired, with
  // nothing after the arrow. Bodies are logged without surrounding white space, and the invalid
  // byte \xff appears as U+FFFD.
  const std::vector<Caso> casos = {
      {con(200, " {\"ok\":true}\n"), "atajo:disparado", "Confeti", "respuesta 200 en ", " ms → {\"ok\":true}"},
      {con(204, ""), "atajo:disparado", "Confeti", "respuesta 204 en ", " ms → "},
      {con(401, "no"), "atajo:fallo", "«Confeti»: el servidor contestó 401.", "respuesta 401 en ", " ms → no"},
      {con(500, "mal\xff"), "atajo:fallo", "«Confeti»: el servidor contestó 500.", "respuesta 500 en ", " ms → mal\uFFFD"},
      {RespuestaHttp{200, std::chrono::steady_clock::now(), fallo("read timeout")}, "atajo:disparado", "Confeti",
       "respuesta 200 en ", " ms → "},
      {fallo("Connection refused"), "atajo:fallo", "«Confeti»: no se pudo hablar con Brevantix.", "sin respuesta tras ",
       " ms: Connection refused"},
  };
  for (const auto& c : casos) {
    BancoDeAtajos b;
    configurar(b, "tok", "https://p");
    // Set before the press, since the call may start at once. The row's answer is copied into the
    // lambda, which then does not depend on the table.
    b.http.contestar = [r = c.respuesta](const PeticionHttp&) { return r; };
    al_pulsar(b.s, combinacion("ctrl+a"), EstadoDeTecla::pulsada);
    esperar_eventos(b, 1);
    EXPECT_EQ(b.eventos()[0], (std::pair<std::string, JsonOrdenado>{c.evento, c.carga}));
    // Read only after the event has arrived; this relies on the outcome line being logged before
    // the event is sent.
    const auto lineas = b.lineas();
    ASSERT_EQ(lineas.size(), 7u);  // configuration, 4 entries, the press, the outcome
    EXPECT_EQ(lineas[5], "PULSADO → Confeti");
    EXPECT_TRUE(lineas[6].starts_with(c.linea_empieza)) << lineas[6];
    EXPECT_TRUE(lineas[6].ends_with(c.linea_termina)) << lineas[6];
  }
}

TEST(Disparo, SinVinculoNoLlamaYLoDice) {
  // Either half missing is enough: the first pair lacks the token, the second the address.
  for (auto [token, base] : {std::pair{"", "https://p"}, std::pair{"tok", ""}}) {
    BancoDeAtajos b;
    configurar(b, token, base);
    // Uses the stop entry, which needs the link just like an effect does.
    al_pulsar(b.s, combinacion("F8"), EstadoDeTecla::pulsada);
    EXPECT_TRUE(b.http.peticiones().empty());
    EXPECT_EQ(b.eventos(), (std::vector<std::pair<std::string, JsonOrdenado>>{
                               {"atajo:fallo", "«Parar»: este equipo no está vinculado. Abre Brevantix y entra en tu cuenta."}}));
    const auto lineas = b.lineas();
    // Only the last two lines matter here; those before them come from the configuration.
    EXPECT_EQ(std::vector<std::string>(lineas.end() - 2, lineas.end()),
              (std::vector<std::string>{"PULSADO → Parar", "sin token o sin dirección: no se puede disparar"}));
  }
}

// A C API would cut the address at a NUL (and send the token to what stands before it): an address with
// any control character is invalid, so no request leaves and the press takes the no-answer path.
TEST(Disparo, UnaDireccionConCaracteresDeControlNoLlama) {
  for (const std::string& base : {std::string("https://127.0.0.1:48801\0.example", 33), std::string("https://p\t.example"),
                                  std::string("https://p/\nX: 1"), std::string("https://p\x01"), std::string("https://p/\x7f")}) {
    BancoDeAtajos b;
    configurar(b, "tok", base);
    al_pulsar(b.s, combinacion("Ctrl+A"), EstadoDeTecla::pulsada);
    esperar_eventos(b, 1);
    EXPECT_TRUE(b.http.peticiones().empty()) << "sent to " << b.http.peticiones()[0].direccion;
    EXPECT_EQ(b.eventos()[0], (std::pair<std::string, JsonOrdenado>{"atajo:fallo", "«Confeti»: no se pudo hablar con Brevantix."}));
    const std::string linea = b.lineas().back();
    EXPECT_TRUE(linea.starts_with("sin respuesta tras ") &&
                linea.ends_with(" ms: URL rejected: the address holds a control character"))
        << linea;
  }
}

TEST(Disparo, SoltarNoHaceNadaYUnaPulsacionAjenaSoloSeAnota) {
  BancoDeAtajos b;
  configurar(b, "tok", "https://p");
  // The configuration has already logged its own lines, so the release is measured against this
  // count.
  const auto antes = b.lineas().size();
  al_pulsar(b.s, combinacion("Ctrl+A"), EstadoDeTecla::soltada);
  EXPECT_EQ(b.lineas().size(), antes);
  al_pulsar(b.s, combinacion("Shift+Alt+F2"), EstadoDeTecla::pulsada);
  // The combination is logged in a fixed modifier order: pressed as Shift+Alt+F2, written as
  // Alt+Shift+F2.
  EXPECT_EQ(b.lineas().back(), "pulsado Alt+Shift+F2 pero no es de ningún efecto");
  b.http.fallo_al_preparar = "out of memory";
  al_pulsar(b.s, combinacion("F8"), EstadoDeTecla::pulsada);
  // A call that cannot be prepared is only logged; unlike a refused connection it sends no
  // "atajo:fallo".
  EXPECT_EQ(b.lineas().back(), "no se pudo preparar la llamada: out of memory");
  // Covers all three key events above: the release, the unknown combination and the call that was
  // not prepared.
  EXPECT_TRUE(b.eventos().empty());
}

TEST(Disparo, UnaLlamadaEnCursoConservaLoQueCopio) {
  BancoDeAtajos b;
  configurar(b, "viejo", "https://antes");
  std::promise<void> soltar;
  // A std::future can only be moved; the shared one can be captured by copy in the lambda below.
  auto bloqueo = soltar.get_future().share();
  // Holds the answer back until the promise is set, so the call is certainly unfinished while the
  // configuration is replaced.
  b.http.contestar = [bloqueo](const PeticionHttp&) -> Resultado<RespuestaHttp> {
    bloqueo.wait();
    return RespuestaHttp{200, std::chrono::steady_clock::now(), std::string()};
  };
  al_pulsar(b.s, combinacion("Ctrl+A"), EstadoDeTecla::pulsada);
  // The handler returned at once; a new configuration does not change the call in flight.
  configurar_atajos(b.s, {}, "nuevo", "https://despues");
  // Has to come after the new configuration and before the wait: with the answer still held back,
  // esperar_eventos would run out of time.
  soltar.set_value();
  esperar_eventos(b, 1);
  EXPECT_EQ(b.http.peticiones()[0].direccion, "https://antes/api/efectos/disparar");
  // The token, like the address, is the one in force at the press and not the one configured
  // since.
  EXPECT_EQ(b.http.peticiones()[0].cabeceras[0].second, "Bearer viejo");
}

}  // namespace
}  // namespace brevantix
