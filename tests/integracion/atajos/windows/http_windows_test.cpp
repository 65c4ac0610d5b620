// The WinHTTP client against a loopback HTTPS server (con_servidor_https starts it beside this program).
#include "plataforma/windows/http_windows.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "dobles/excepcion_con_aviso.hpp"
#include "apoyo/servidor_https_externo.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

const std::vector<std::pair<std::string, std::string>> tres_cabeceras = {
    {"Authorization", "Bearer fichaSecreta"}, {"Content-Type", "application/json"}, {"Accept", "*/*"}};

// Sends and waits for the answer (no answer within `espera`, far beyond any limit used here, fails the test).
Resultado<RespuestaHttp> enviar_y_esperar(Http& http, PeticionHttp p, std::chrono::milliseconds limite = 5000ms,
                                          std::chrono::milliseconds espera = 60s) {
  auto promesa = std::make_shared<std::promise<Resultado<RespuestaHttp>>>();
  auto futuro = promesa->get_future();
  const auto enviado = http.enviar(std::move(p), limite, [promesa](Resultado<RespuestaHttp> r) { promesa->set_value(std::move(r)); });
  if (!enviado) return fallo("not sent: " + enviado.error());
  if (futuro.wait_for(espera) != std::future_status::ready) return fallo("no answer from the client");
  return futuro.get();
}

PeticionHttp post(std::string direccion, std::string cuerpo = R"({"efectoId":"ñ"})") {
  return {"POST", std::move(direccion), tres_cabeceras, std::move(cuerpo)};
}

HttpWindows cliente_de_prueba() { return HttpWindows(Servidor::datos().certificado, {"127.0.0.1", "localhost"}); }

std::string cuerpo_de(const Resultado<RespuestaHttp>& r) {
  if (!r) return "failed: " + r.error();
  return r->cuerpo ? *r->cuerpo : "body failed: " + r->cuerpo.error();
}

class HttpWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Servidor::datos().puerto_https, 0) << "run through con_servidor_https"; }
};

TEST_F(HttpWindowsTest, EnviaSoloLasCabecerasDadasYElCuerpo) {
  auto http = cliente_de_prueba();
  const auto antes = std::chrono::steady_clock::now();
  const auto r = enviar_y_esperar(http, post(Servidor::en("/eco")));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->estado, 200);
  EXPECT_GE(r->llegada, antes);
  const std::string eco = cuerpo_de(r);
  const auto fin_cabeceras = eco.find("\n\n");
  ASSERT_NE(fin_cabeceras, std::string::npos) << eco;
  EXPECT_EQ(eco.substr(fin_cabeceras + 2), R"({"efectoId":"ñ"})");
  std::istringstream lineas(eco.substr(0, fin_cabeceras));
  std::string linea;
  std::getline(lineas, linea);
  EXPECT_EQ(linea, "POST /eco");
  std::set<std::string> otras;
  std::set<std::string> dadas;
  while (std::getline(lineas, linea)) {
    if (linea == "authorization: Bearer fichaSecreta" || linea == "content-type: application/json" || linea == "accept: */*") {
      dadas.insert(linea);
    } else {
      otras.insert(linea.substr(0, linea.find(':')));
    }
  }
  EXPECT_EQ(dadas.size(), 3u) << eco;
  // What HTTP/1.1 itself needs, and nothing of the client's own (no user agent above all).
  for (const auto& nombre : otras) EXPECT_TRUE(nombre == "host" || nombre == "content-length" || nombre == "connection") << eco;
}

TEST_F(HttpWindowsTest, SigueHastaDiezRedirecciones) {
  struct Caso {
    std::string ruta;
    std::string peticion_final;  // request line the last hop received, or the failure
    bool con_cuerpo;
  };
  const Caso casos[] = {
      {"/redirige/9/307", "POST /eco", true},  // /redirige/N answers N+1 redirects
      {"/redirige/1/308", "POST /eco", true},
      {"/redirige/3/302", "GET /eco", false},
      {"/redirige/1/303", "GET /eco", false},
      {"/redirige/10/307", "failed: Maximum (10) redirects followed", false},
  };
  auto http = cliente_de_prueba();
  for (const auto& c : casos) {
    const std::string eco = cuerpo_de(enviar_y_esperar(http, post(Servidor::en(c.ruta), "x=1")));
    EXPECT_TRUE(eco.starts_with(c.peticion_final)) << c.ruta << ": " << eco;
    EXPECT_EQ(eco.ends_with("\n\nx=1"), c.con_cuerpo) << c.ruta << ": " << eco;
  }
}

TEST_F(HttpWindowsTest, ElTokenNoSigueAOtroOrigen) {
  auto http = cliente_de_prueba();
  const std::string eco = cuerpo_de(enviar_y_esperar(http, post(Servidor::en("/a-localhost"))));
  ASSERT_TRUE(eco.starts_with("POST /eco")) << eco;
  EXPECT_EQ(eco.find("authorization:"), std::string::npos) << eco;
  EXPECT_NE(eco.find("content-type: application/json"), std::string::npos) << eco;
}

TEST_F(HttpWindowsTest, SoloHttpsNiSiquieraTrasUnaRedireccion) {
  const std::string en_claro = "http://127.0.0.1:" + std::to_string(Servidor::datos().puerto_http) + "/eco";
  auto http = cliente_de_prueba();
  for (const auto& direccion : {Servidor::en("/a-http"), en_claro, std::string("127.0.0.1/eco")}) {
    const auto r = enviar_y_esperar(http, post(direccion));
    ASSERT_FALSE(r) << direccion;
    EXPECT_TRUE(r.error().starts_with("only https addresses are allowed") || r.error().starts_with("URL rejected"))
        << direccion << ": " << r.error();
  }
  // Nothing reached the plain listener: not even a connection.
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(http, post(Servidor::en("/conexiones-http")))), "0");
}

// WinHTTP reads the headers up to a NUL: a text with a control character is refused before it is handed over.
TEST_F(HttpWindowsTest, UnaDireccionOCabeceraConControlesNoSale) {
  auto http = cliente_de_prueba();
  const std::pair<std::string, std::string> casos[] = {{Servidor::en("/eco") + std::string("\0.x", 3), "Bearer x"},
                                                       {Servidor::en("/eco\t"), "Bearer x"},
                                                       {Servidor::en("/eco"), std::string("Bearer x\0", 9)},
                                                       {Servidor::en("/eco"), "Bearer x\r\nX-Otra: 1"}};
  for (const auto& [direccion, cabecera] : casos) {
    const auto enviada = http.enviar({"POST", direccion, {{"Authorization", cabecera}}, "{}"}, 5000ms,
                                     [](Resultado<RespuestaHttp>) { ADD_FAILURE() << "answered"; });
    EXPECT_FALSE(enviada) << direccion;
  }
  http.detener();
}

TEST_F(HttpWindowsTest, ElLimiteCubreTodoElIntercambio) {
  auto http = cliente_de_prueba();
  const auto antes = std::chrono::steady_clock::now();
  const auto r = enviar_y_esperar(http, post(Servidor::en("/calla")), 1500ms);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - antes).count();
  // The server stays silent for a minute: only the limit ends this, and its text says when.
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Operation timed out after ")) << r.error();
  EXPECT_TRUE(r.error().ends_with(" milliseconds")) << r.error();
  EXPECT_GE(std::atoi(r.error().c_str() + std::string_view("Operation timed out after ").size()), 1400) << r.error();
  EXPECT_GE(ms, 1400);

  // The status arrived but the body stalled: an answer whose body failed.
  const auto cortado = enviar_y_esperar(http, post(Servidor::en("/corta")), 1500ms);
  ASSERT_TRUE(cortado) << cortado.error();
  EXPECT_EQ(cortado->estado, 200);
  ASSERT_FALSE(cortado->cuerpo);
  EXPECT_TRUE(cortado->cuerpo.error().starts_with("Operation timed out after ")) << cortado->cuerpo.error();
}

// Each byte of a dripping head keeps WinHTTP's own receive timeout from striking: only the whole-exchange
// limit ends it (under Wine such a call ran for as long as the server dripped).
TEST_F(HttpWindowsTest, UnServidorQueGoteaSeCortaAlLimite) {
  auto http = cliente_de_prueba();
  const auto antes = std::chrono::steady_clock::now();
  const auto r = enviar_y_esperar(http, post(Servidor::en("/gotea")), 1500ms);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - antes).count();
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("Operation timed out after ")) << r.error();
  EXPECT_GE(ms, 1400);
}

// A body past the cap: its first bytes are kept, the rest never read.
TEST_F(HttpWindowsTest, ElCuerpoSeLeeHastaSuTope) {
  auto http = cliente_de_prueba();
  const auto r = enviar_y_esperar(http, post(Servidor::en("/grande")));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->estado, 200);
  const std::string cuerpo = cuerpo_de(r);
  ASSERT_EQ(cuerpo.size(), cuerpo_maximo_de_respuesta) << cuerpo.substr(0, 200);
  EXPECT_EQ(cuerpo.substr(0, 12), "012345678901");
  EXPECT_EQ(cuerpo.substr(cuerpo.size() - 7), "9012345");  // 65536 = 6553 * 10 + 6
}

TEST_F(HttpWindowsTest, ElCertificadoDeDesarrolloSoloValeParaSusHostsYSoloEl) {
  const auto& s = Servidor::datos();
  struct Caso {
    std::string certificado;
    std::vector<std::string> hosts;
  };
  const Caso rechazados[] = {
      {s.ajeno, {"127.0.0.1"}},        // another certificate presented by the loopback host
      {s.certificado, {"localhost"}},  // the right one, but not for this host
      {"", {"127.0.0.1"}},             // none at all: the system's store knows nothing of it
  };
  for (const auto& c : rechazados) {
    HttpWindows http(c.certificado, c.hosts);
    const auto r = enviar_y_esperar(http, post(Servidor::en("/eco")));
    ASSERT_FALSE(r) << c.certificado;
    EXPECT_NE(r.error().find("SSL certificate problem"), std::string::npos) << r.error();
  }
  // The comparison stops the send from its SENDING_REQUEST callback by closing the request, as the
  // documentation has it; Wine builds and sends the request after that callback whatever it did, so that
  // nothing reached the server is shown on Windows only (README's check-list).
  HttpWindows sin_archivo("Z:/no/such/certificate.pem", {"127.0.0.1"});
  const auto r = enviar_y_esperar(sin_archivo, post(Servidor::en("/eco")));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "could not read the development certificate Z:/no/such/certificate.pem");
}

TEST_F(HttpWindowsTest, DetenidoNoContestaNiAcepta) {
  auto http = cliente_de_prueba();
  std::atomic<int> respuestas = 0;
  ASSERT_TRUE(http.enviar(post(Servidor::en("/anota")), 5000ms, [&](Resultado<RespuestaHttp>) { ++respuestas; }));
  http.detener();
  const auto despues = http.enviar(post(Servidor::en("/anota")), 5000ms, [&](Resultado<RespuestaHttp>) { ++respuestas; });
  ASSERT_FALSE(despues);
  EXPECT_EQ(despues.error(), "the program is closing");
  // Once the server has answered the request sent before the stop, and another client has made a whole
  // exchange since, its answer would have come.
  auto otro = cliente_de_prueba();
  std::string atendidas;
  for (const auto hasta = std::chrono::steady_clock::now() + 60s; atendidas != "1" && std::chrono::steady_clock::now() < hasta;) {
    atendidas = cuerpo_de(enviar_y_esperar(otro, post(Servidor::en("/anotadas"))));
    if (atendidas != "1") std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(atendidas, "1") << "the server never answered the request sent before the stop";
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(otro, post(Servidor::en("/eco")))).substr(0, 9), "POST /eco");
  EXPECT_EQ(respuestas, 0);
}

// An answer's code that throws is noted on standard error, and the client goes on answering.
TEST_F(HttpWindowsTest, UnaRespuestaQueLanzaQuedaAnotadaYElClienteSigue) {
  auto http = cliente_de_prueba();
  testing::internal::CaptureStderr();
  std::promise<void> acabada;
  ASSERT_TRUE(http.enviar(post(Servidor::en("/eco")), 5000ms, [&](Resultado<RespuestaHttp>) {
    throw dobles::ExcepcionConAviso("contestador roto", acabada);
  }));
  const bool a_tiempo = acabada.get_future().wait_for(20s) == std::future_status::ready;
  const std::string errores = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(a_tiempo) << "the answer never came";
  EXPECT_NE(errores.find("brevantix: exception in an HTTP answer: contestador roto\n"), std::string::npos) << errores;

  const auto r = enviar_y_esperar(http, post(Servidor::en("/eco")));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->estado, 200);
}

}  // namespace
}  // namespace brevantix::windows

namespace brevantix::windows {
namespace {

// What the server says at `ruta`, asked on a connection of its own (localhost is another origin).
std::string preguntar(std::string_view ruta) {
  auto http = cliente_de_prueba();
  return cuerpo_de(enviar_y_esperar(http, {"GET", Servidor::en("localhost", ruta), {}, {}}));
}

// Until the server has seen `cuantas` OPTIONS requests; their "target@port", or what it had after 20 s.
std::vector<std::string> esperar_opciones(std::size_t cuantas) {
  std::vector<std::string> vistas;
  for (const auto limite = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < limite;) {
    std::istringstream texto(preguntar("/opciones"));
    vistas.assign(std::istream_iterator<std::string>(texto), {});
    if (vistas.size() >= cuantas) break;
    std::this_thread::sleep_for(20ms);
  }
  return vistas;
}

std::string puerto_de(const std::string& opcion) { return opcion.substr(opcion.find('@') + 1); }

// Until `http` has finished `cuantos` warm-ups; false after 20 s.
bool calentadas(const HttpWindows& http, std::size_t cuantos) {
  for (const auto limite = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < limite;) {
    if (http.conexiones_calentadas() >= cuantos) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// The session keeps the connection the warm-up opened, and requests to that origin take it; a new origin
// closes it. Once the server cuts it, the next request still arrives, and the warm-up opens another.
// One test: the server's record of OPTIONS requests is shared by the whole run.
TEST_F(HttpWindowsTest, LaSesionMantieneLaConexionDelOrigenCaliente) {
  auto http = cliente_de_prueba();
  const std::size_t antes = esperar_opciones(0).size();
  http.mantener_conexion(Servidor::en("/api/efectos/disparar"));
  ASSERT_TRUE(calentadas(http, 1));
  auto vistas = esperar_opciones(antes + 1);
  ASSERT_EQ(vistas.size(), antes + 1);
  // Wine's WinHTTP writes the target as "/*".
  EXPECT_TRUE(vistas.back().starts_with("*@") || vistas.back().starts_with("/*@")) << vistas.back();
  const std::string caliente = puerto_de(vistas.back());
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(cuerpo_de(enviar_y_esperar(http, post(Servidor::en("/conexion")))), caliente) << vez;
  }

  // Cut under the client: the request finds the connection dead and still arrives.
  EXPECT_EQ(preguntar("/corta-las-demas"), "");
  const auto tras_corte = enviar_y_esperar(http, post(Servidor::en("/conexion")));
  ASSERT_TRUE(tras_corte) << tras_corte.error();
  EXPECT_NE(cuerpo_de(tras_corte), caliente);

  // Configured again (as after a restart of the server), a new connection is warmed.
  EXPECT_EQ(preguntar("/corta-las-demas"), "");
  http.mantener_conexion(Servidor::en("/api/efectos/disparar"));
  ASSERT_TRUE(calentadas(http, 2));
  vistas = esperar_opciones(antes + 2);
  ASSERT_EQ(vistas.size(), antes + 2);
  const std::string otra = puerto_de(vistas.back());
  EXPECT_EQ(cuerpo_de(enviar_y_esperar(http, post(Servidor::en("/conexion")))), otra);

  // A new origin: a new session, and the old one closes with its connections once its exchanges end.
  // Wine keeps idle connections in one pool for the whole process until its own idle limit, whatever
  // session they came from, so there the connection outlives its session: checked on Windows only.
  http.mantener_conexion(Servidor::en("localhost", "/api/efectos/disparar"));
  ASSERT_TRUE(calentadas(http, 3));
  EXPECT_EQ(puerto_de(esperar_opciones(antes + 3).back()), cuerpo_de(enviar_y_esperar(http, post(Servidor::en("localhost", "/conexion")))));
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return;
  std::string abierta = "1";
  for (const auto limite = std::chrono::steady_clock::now() + 20s; abierta == "1" && std::chrono::steady_clock::now() < limite;) {
    abierta = preguntar("/abierta/" + otra);
    if (abierta == "1") std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(abierta, "0") << "the old origin's connection stays open";
}

}  // namespace
}  // namespace brevantix::windows
