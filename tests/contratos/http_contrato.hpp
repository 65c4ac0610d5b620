#pragma once
// What every HTTPS client promises its callers, against the loopback server of apoyo/servidor_https.py. `F` gives `std::unique_ptr<Http> cliente()` (a new client each time),
// `std::string en(ruta)` (https://127.0.0.1:PORT + ruta), `std::string en_claro(ruta)` (the plain-HTTP
// listener).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "plataforma/servicios/http.hpp"

namespace brevantix::contrato {

using namespace std::chrono_literals;

struct Contestada {
  Resultado<RespuestaHttp> respuesta = fallo("not answered");
  std::thread::id hilo;
};

// Sends and waits for the answer; none within a minute, far beyond any limit here, fails.
inline Resultado<Contestada> enviar_y_esperar(Http& http, PeticionHttp p, std::chrono::milliseconds limite = 10s) {
  auto promesa = std::make_shared<std::promise<Contestada>>();
  auto futuro = promesa->get_future();
  const auto enviado = http.enviar(std::move(p), limite, [promesa](Resultado<RespuestaHttp> r) {
    promesa->set_value({std::move(r), std::this_thread::get_id()});
  });
  if (!enviado) return fallo("not sent: " + enviado.error());
  if (futuro.wait_for(60s) != std::future_status::ready) return fallo("no answer from the client");
  return futuro.get();
}

// The body of the answer, or what failed.
inline std::string cuerpo_de(const Resultado<Contestada>& c) {
  if (!c) return "failed: " + c.error();
  if (!c->respuesta) return "failed: " + c->respuesta.error();
  return c->respuesta->cuerpo ? *c->respuesta->cuerpo : "body failed: " + c->respuesta->cuerpo.error();
}

inline PeticionHttp post(std::string direccion, std::string cuerpo = R"({"efectoId":"ñ"})") {
  return {"POST", std::move(direccion), {{"Authorization", "Bearer fichaSecreta"}, {"Content-Type", "application/json"}},
          std::move(cuerpo)};
}

template <class F>
class ContratoDeHttp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(fabrica.en("").ends_with(":0")) << "run through con_servidor_https"; }
  F fabrica;
};

TYPED_TEST_SUITE_P(ContratoDeHttp);

// `enviar` returns before the answer, which comes once, on another thread, with the status, the given
// headers and the body as sent.
TYPED_TEST_P(ContratoDeHttp, ContestaUnaVezFueraDelHiloQueEnvia) {
  auto http = this->fabrica.cliente();
  std::atomic<int> respuestas = 0;
  std::promise<Contestada> primera;
  ASSERT_TRUE(http->enviar(post(this->fabrica.en("/eco")), 10s, [&](Resultado<RespuestaHttp> r) {
    if (++respuestas == 1) primera.set_value({std::move(r), std::this_thread::get_id()});
  }));
  auto futuro = primera.get_future();
  ASSERT_EQ(futuro.wait_for(60s), std::future_status::ready);
  const Resultado<Contestada> c = futuro.get();
  EXPECT_NE(c->hilo, std::this_thread::get_id());
  ASSERT_TRUE(c->respuesta) << c->respuesta.error();
  EXPECT_EQ(c->respuesta->estado, 200);
  const std::string eco = cuerpo_de(c);
  EXPECT_TRUE(eco.starts_with("POST /eco\n")) << eco;
  EXPECT_NE(eco.find("\nauthorization: Bearer fichaSecreta\n"), std::string::npos) << eco;
  EXPECT_NE(eco.find("\ncontent-type: application/json\n"), std::string::npos) << eco;
  EXPECT_TRUE(eco.ends_with("\n\n" R"({"efectoId":"ñ"})")) << eco;
  // A later exchange on the same client: a second answer to the first would have come before it ends.
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(*http, post(this->fabrica.en("/eco")))).substr(0, 9), "POST /eco");
  EXPECT_EQ(respuestas, 1);
}

// A body past the cap: its first bytes are kept, the rest never read.
TYPED_TEST_P(ContratoDeHttp, ElCuerpoSeLeeHastaSuTope) {
  auto http = this->fabrica.cliente();
  const auto c = enviar_y_esperar(*http, post(this->fabrica.en("/grande")));
  ASSERT_TRUE(c && c->respuesta) << cuerpo_de(c);
  EXPECT_EQ(c->respuesta->estado, 200);
  const std::string cuerpo = cuerpo_de(c);
  ASSERT_EQ(cuerpo.size(), cuerpo_maximo_de_respuesta) << cuerpo.substr(0, 200);
  EXPECT_EQ(cuerpo.substr(0, 12), "012345678901");
  EXPECT_EQ(cuerpo.substr(cuerpo.size() - 7), "9012345");  // 65536 = 6553 * 10 + 6
}

// A text with a control character would be cut or split by the C APIs below: refused, never answered.
TYPED_TEST_P(ContratoDeHttp, UnaPeticionConControlesNoSale) {
  struct Caso {
    PeticionHttp peticion;
    std::string texto;
  };
  const std::string eco = this->fabrica.en("/eco");
  const Caso casos[] = {
      {post(eco + std::string("\0.x", 3)), "URL rejected: the address holds a control character"},
      {post(eco + "\t"), "URL rejected: the address holds a control character"},
      {{"POST", eco, {{"Authorization", std::string("Bearer x\0", 9)}}, "{}"},
       "the request header Authorization holds a control character"},
      {{"POST", eco, {{"Authorization", "Bearer x\r\nX-Otra: 1"}}, "{}"},
       "the request header Authorization holds a control character"},
      {{"POST", eco, {{"X-Otra\n", "1"}}, "{}"}, "a request header's name is empty or holds a control character"},
      {{"POST\r", eco, {}, "{}"}, "the request method is empty or holds a control character"},
  };
  auto http = this->fabrica.cliente();
  std::atomic<int> respuestas = 0;
  for (const auto& [peticion, texto] : casos) {
    EXPECT_EQ(http->enviar(peticion, 10s, [&](Resultado<RespuestaHttp>) { ++respuestas; }), fallo(texto));
  }
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(*http, post(eco))).substr(0, 9), "POST /eco");
  EXPECT_EQ(respuestas, 0);
}

// Only https: a plain address fails, and not even a connection reaches its listener.
TYPED_TEST_P(ContratoDeHttp, SoloHttps) {
  auto http = this->fabrica.cliente();
  const auto c = enviar_y_esperar(*http, post(this->fabrica.en_claro("/eco")));
  const std::string fallido = !c ? c.error() : c->respuesta ? "answered " + std::to_string(c->respuesta->estado)
                                                             : c->respuesta.error();
  EXPECT_TRUE(fallido.starts_with("only https addresses are allowed") ||
              fallido.starts_with("not sent: only https addresses are allowed"))
      << fallido;
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(*http, post(this->fabrica.en("/conexiones-http")))), "0");
}

// Asks `ruta` until its body is `esperado`, for at most a minute; the last body.
inline std::string esperar_cuerpo(Http& http, const std::string& direccion, std::string_view esperado) {
  std::string cuerpo;
  for (const auto hasta = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < hasta;) {
    cuerpo = cuerpo_de(enviar_y_esperar(http, post(direccion)));
    if (cuerpo == esperado) break;
    std::this_thread::sleep_for(20ms);
  }
  return cuerpo;
}

// Stopped: a request in flight is never answered, and nothing new is taken.
TYPED_TEST_P(ContratoDeHttp, DetenidoNoContestaNiAcepta) {
  auto http = this->fabrica.cliente();
  auto otro = this->fabrica.cliente();
  std::atomic<int> respuestas = 0;
  ASSERT_TRUE(http->enviar(post(this->fabrica.en("/retenida")), 30s, [&](Resultado<RespuestaHttp>) { ++respuestas; }));
  ASSERT_EQ(esperar_cuerpo(*otro, this->fabrica.en("/recibidas"), "1"), "1") << "the request never reached the server";
  http->detener();
  EXPECT_EQ(http->enviar(post(this->fabrica.en("/eco")), 10s, [&](Resultado<RespuestaHttp>) { ++respuestas; }),
            fallo("the program is closing"));
  ASSERT_EQ(cuerpo_de(enviar_y_esperar(*otro, post(this->fabrica.en("/suelta")))), "suelta");
  // Once the server has answered the held request and another exchange has ended since, its answer would
  // have come.
  ASSERT_EQ(esperar_cuerpo(*otro, this->fabrica.en("/anotadas"), "1"), "1");
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(*otro, post(this->fabrica.en("/eco")))).substr(0, 9), "POST /eco");
  EXPECT_EQ(respuestas, 0);
}

REGISTER_TYPED_TEST_SUITE_P(ContratoDeHttp, ContestaUnaVezFueraDelHiloQueEnvia, ElCuerpoSeLeeHastaSuTope,
                            UnaPeticionConControlesNoSale, SoloHttps, DetenidoNoContestaNiAcepta);

}  // namespace brevantix::contrato
