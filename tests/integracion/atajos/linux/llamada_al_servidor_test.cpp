// The effect call over real HTTPS: libcurl against a cpp-httplib server on 127.0.0.1.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <future>
#include <thread>

#include "apoyo/servidor_https.hpp"
#include "atajos/disparo.hpp"
#include "dobles/atajos_globales_doble.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/excepcion_con_aviso.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace brevantix {
namespace {

struct Recibida {
  std::string metodo, ruta, cuerpo;
  httplib::Headers cabeceras;
};

// A server with the routes the cases need; records every effect request it gets.
// Requests the server holds unanswered.
struct Colgado {
  std::mutex cerrojo;
  std::condition_variable cambio;
  int llegadas = 0;
  bool soltar = false;
};

template <class Servidor>
void preparar_rutas(Servidor& s, std::mutex& cerrojo, std::vector<Recibida>& recibidas, Colgado& colgado) {
  auto anotar = [&](const httplib::Request& req) {
    std::lock_guard l(cerrojo);
    recibidas.push_back({req.method, req.path, req.body, req.headers});
  };
  s.Post(R"(/(\d+)/api/efectos/(disparar|detener))", [&, anotar](const httplib::Request& req, httplib::Response& res) {
    anotar(req);
    const int estado = std::stoi(req.matches[1]);
    res.status = estado;
    if (estado != 204) res.set_content(" ok " + std::to_string(estado) + "\n", "text/plain");
  });
  // 1 MiB of "0123456789..." after the status.
  s.Post(R"(/grande/api/efectos/disparar)", [](const httplib::Request&, httplib::Response& res) {
    std::string cuerpo;
    while (cuerpo.size() < 1024 * 1024) cuerpo += "0123456789";
    res.status = 200;
    res.set_content(cuerpo, "text/plain");
  });
  s.Post(R"(/lento/api/efectos/disparar)", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::seconds(7));
    res.status = 200;
  });
  // /redirige/N/... answers status N towards /destino, which records the method it is reached with.
  s.Post(R"(/redirige/(\d+)/api/efectos/disparar)", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_header("Location", "/destino");
  });
  auto destino = [anotar](const httplib::Request& req, httplib::Response& res) {
    anotar(req);
    res.status = 200;
  };
  s.Post("/destino", destino);
  // Where an address cut at a NUL would land.
  s.Post("/", destino);
  s.Get("/destino", destino);
  // A redirect to a port where nobody listens.
  s.Post("/cerrado/api/efectos/disparar", [](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", "https://127.0.0.1:1/api/efectos/disparar");
  });
  // /a-claro/N/... redirects to plain http on port N.
  s.Post(R"(/a-claro/(\d+)/api/efectos/disparar)", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 307;
    res.set_header("Location", "http://127.0.0.1:" + std::string(req.matches[1]) + "/api/efectos/disparar");
  });
  // Holds every request until the test lets them go.
  s.Post("/colgado/api/efectos/disparar", [&colgado](const httplib::Request&, httplib::Response& res) {
    std::unique_lock l(colgado.cerrojo);
    ++colgado.llegadas;
    colgado.cambio.notify_all();
    colgado.cambio.wait(l, [&] { return colgado.soltar; });
    res.status = 200;
  });
  // /saltos/N/... redirects N more times (307 keeps the POST) before answering 200.
  s.Post(R"(/saltos/(\d+)/api/efectos/disparar)", [&, anotar](const httplib::Request& req, httplib::Response& res) {
    const int quedan = std::stoi(req.matches[1]);
    if (quedan == 0) {
      anotar(req);
      res.status = 200;
      return;
    }
    res.status = 307;
    res.set_header("Location", "/saltos/" + std::to_string(quedan - 1) + "/api/efectos/disparar");
  });
}

// A listening socket nobody serves: tells whether anything connected to it at all.
class Escucha {
 public:
  Escucha() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), largo) == 0 && ::listen(fd_, 16) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &largo) == 0) {
      puerto = ntohs(a.sin_port);
    }
  }
  ~Escucha() { ::close(fd_); }
  bool alguien_conecto() {
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return false;
    ::close(c);
    return true;
  }
  int puerto = 0;

 private:
  int fd_ = -1;
};

// The shortcut services over a real HTTP client, with their log lines (without "[atajos] " and "\n") and the
// events they send collected.
struct AtajosAnotados {
  AtajosAnotados(Carpetas& carpetas, Http& http)
      : almacen(carpetas, llavero),
        bitacora(carpetas, std::chrono::system_clock::now,
                 [this](std::string_view l) {
                   std::lock_guard g(cerrojo);
                   lineas.emplace_back(l.substr(9, l.size() - 10));
                 }),
        s{estado, servicio, almacen, bitacora, http, [this](std::string_view e, const JsonOrdenado& c) {
            std::lock_guard g(cerrojo);
            eventos.emplace_back(std::string(e), c);
            cambio.notify_all();
          }} {}

  std::mutex cerrojo;
  std::condition_variable cambio;  // at each event
  std::vector<std::string> lineas;
  std::vector<std::pair<std::string, JsonOrdenado>> eventos;
  Atajos estado;
  dobles::AtajosGlobalesDoble servicio;
  dobles::LlaveroEnMemoria llavero;
  AlmacenDeAtajos almacen;
  Bitacora bitacora;
  ServiciosDeAtajos s;
};

class Llamada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    carpeta_ = new dobles::CarpetasDoble();
    certificado_ = prueba::certificado_de_prueba().pem;
  }
  static void TearDownTestSuite() { delete carpeta_; }

  void SetUp() override {
    https_ = std::make_unique<prueba::ServidorHttps>(24);
    preparar_rutas(https_->rutas(), cerrojo_, recibidas_, colgado_);
    https_->iniciar();
    puerto_https_ = https_->puerto();
  }
  void TearDown() override {
    {
      std::lock_guard l(colgado_.cerrojo);
      colgado_.soltar = true;
    }
    colgado_.cambio.notify_all();
    https_.reset();
  }

  std::string base_https(std::string ruta) { return "https://127.0.0.1:" + std::to_string(puerto_https_) + ruta; }

  // Fires one press's call and gives the log line of its outcome and the event it sent.
  std::pair<std::string, std::pair<std::string, JsonOrdenado>> disparar(std::string base, bool detener = false) {
    AtajosAnotados a(*carpeta_, http);
    llamar_al_servidor(a.s, {"efecto-7", "Confeti", "secreto", std::move(base), detener});
    // The event is the last thing the answer does.
    std::unique_lock l(a.cerrojo);
    if (!a.cambio.wait_for(l, std::chrono::seconds(20), [&] { return !a.eventos.empty(); })) {
      ADD_FAILURE() << "no event";
      l.unlock();
      http.detener();
      return {};
    }
    EXPECT_EQ(a.lineas.size(), 1u);
    return {a.lineas.empty() ? "" : a.lineas.back(), a.eventos.front()};
  }

  inline static dobles::CarpetasDoble* carpeta_ = nullptr;
  inline static std::string certificado_;
  linux_gtk::HttpCurl http{certificado_, {"127.0.0.1"}};
  std::unique_ptr<prueba::ServidorHttps> https_;
  int puerto_https_ = 0;
  std::mutex cerrojo_;
  std::vector<Recibida> recibidas_;
  Colgado colgado_;
};

TEST_F(Llamada, EstadosDelServidor) {
  struct Caso {
    std::string base;
    std::string empieza, termina, evento, carga;
  };
  const std::vector<Caso> casos = {
      {base_https("/200"), "respuesta 200 en ", " ms → ok 200", "atajo:disparado", "Confeti"},
      {base_https("/200///"), "respuesta 200 en ", " ms → ok 200", "atajo:disparado", "Confeti"},
      {base_https("/204/"), "respuesta 204 en ", " ms → ", "atajo:disparado", "Confeti"},
      {base_https("/401"), "respuesta 401 en ", " ms → ok 401", "atajo:fallo", "«Confeti»: el servidor contestó 401."},
      {base_https("/500"), "respuesta 500 en ", " ms → ok 500", "atajo:fallo", "«Confeti»: el servidor contestó 500."},
      {base_https("/saltos/10"), "respuesta 200 en ", " ms → ", "atajo:disparado", "Confeti"},
  };
  for (const auto& c : casos) {
    auto [linea, evento] = disparar(c.base);
    EXPECT_TRUE(linea.starts_with(c.empieza) && linea.ends_with(c.termina)) << c.base << ": " << linea;
    EXPECT_EQ(evento, (std::pair<std::string, JsonOrdenado>{c.evento, c.carga})) << c.base;
  }
  std::lock_guard l(cerrojo_);
  ASSERT_GE(recibidas_.size(), 1u);
  const auto& primera = recibidas_[0];
  EXPECT_EQ(primera.ruta, "/200/api/efectos/disparar");
  EXPECT_EQ(primera.cuerpo, R"({"efectoId":"efecto-7"})");
  EXPECT_EQ(primera.cabeceras.find("Authorization")->second, "Bearer secreto");
  EXPECT_EQ(primera.cabeceras.find("Content-Type")->second, "application/json");
  EXPECT_EQ(primera.cabeceras.find("Accept")->second, "*/*");
  EXPECT_EQ(primera.cabeceras.count("User-Agent"), 0u);
  EXPECT_EQ(recibidas_[1].ruta, "/200/api/efectos/disparar") << "every trailing slash is removed";
}

TEST_F(Llamada, DetenerTodoVaASuRutaSinEfecto) {
  auto [linea, evento] = disparar(base_https("/200"), true);
  EXPECT_EQ(evento.first, "atajo:disparado");
  std::lock_guard l(cerrojo_);
  ASSERT_EQ(recibidas_.size(), 1u);
  EXPECT_EQ(recibidas_[0].ruta, "/200/api/efectos/detener");
  EXPECT_EQ(recibidas_[0].cuerpo, "{}");
}

TEST_F(Llamada, ElTokenSoloViajaPorHttps) {
  Escucha claro;
  ASSERT_NE(claro.puerto, 0);
  const std::string puerto = std::to_string(claro.puerto);
  // Without a scheme libcurl would guess http; other schemes it knows; and a redirect from https to http.
  for (const auto& base : {"127.0.0.1:" + puerto, "http://127.0.0.1:" + puerto, "HTTP://127.0.0.1:" + puerto,
                           "ftp://127.0.0.1:" + puerto, "telnet://127.0.0.1:" + puerto, base_https("/a-claro/" + puerto)}) {
    auto [linea, evento] = disparar(base);
    EXPECT_TRUE(linea.starts_with("sin respuesta tras ")) << base << ": " << linea;
    EXPECT_EQ(evento, (std::pair<std::string, JsonOrdenado>{"atajo:fallo", "«Confeti»: no se pudo hablar con Brevantix."})) << base;
  }
  EXPECT_FALSE(claro.alguien_conecto()) << "not even a connection";
}

// Presses never wait for one another, nor take the async runtime: with ten calls held by the server, an
// eleventh reaches it and is answered, and a background task runs, while the ten still wait.
TEST_F(Llamada, DiezLlamadasColgadasNoDetienenNiLaSiguienteNiLasTareas) {
  AtajosAnotados a(*carpeta_, http);
  Tareas tareas(4, 2);  // the program's pool on a small machine

  for (int i = 0; i < 10; ++i) llamar_al_servidor(a.s, {"colgado", "Colgado", "secreto", base_https("/colgado"), false});
  {
    std::unique_lock l(colgado_.cerrojo);
    ASSERT_TRUE(colgado_.cambio.wait_for(l, std::chrono::seconds(20), [&] { return colgado_.llegadas == 10; }))
        << colgado_.llegadas << " of 10 held calls arrived";
  }
  std::promise<std::size_t> tarea;
  tareas.lanzar([&] {
    std::lock_guard g(a.cerrojo);
    tarea.set_value(a.lineas.size());
  });
  llamar_al_servidor(a.s, {"efecto-7", "Confeti", "secreto", base_https("/200"), false});
  {
    std::unique_lock l(a.cerrojo);
    ASSERT_TRUE(a.cambio.wait_for(l, std::chrono::seconds(20), [&] { return !a.eventos.empty(); }));
    EXPECT_EQ(a.eventos[0], (std::pair<std::string, JsonOrdenado>{"atajo:disparado", "Confeti"}));
    ASSERT_EQ(a.lineas.size(), 1u) << "none of the ten held calls has ended";
    EXPECT_TRUE(a.lineas[0].starts_with("respuesta 200 en ")) << a.lineas[0];
  }
  auto corrida = tarea.get_future();
  ASSERT_EQ(corrida.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_LE(corrida.get(), 1u) << "the background task ran while the ten calls were held";
  {
    std::lock_guard l(colgado_.cerrojo);
    EXPECT_EQ(colgado_.llegadas, 10);
  }
  http.detener();  // before the log and the events above go
}

TEST_F(Llamada, LasRedireccionesSiguenLasReglasDelMetodo) {
  const std::string cuerpo = R"({"efectoId":"efecto-7"})";
  for (const auto& [estado, metodo, llega] : {std::tuple{301, "GET", std::string()}, std::tuple{302, "GET", std::string()},
                                             std::tuple{303, "GET", std::string()}, std::tuple{307, "POST", cuerpo},
                                             std::tuple{308, "POST", cuerpo}}) {
    {
      std::lock_guard l(cerrojo_);
      recibidas_.clear();
    }
    auto [linea, evento] = disparar(base_https("/redirige/" + std::to_string(estado)));
    EXPECT_EQ(evento.first, "atajo:disparado") << estado << ": " << linea;
    std::lock_guard l(cerrojo_);
    ASSERT_EQ(recibidas_.size(), 1u) << estado;
    EXPECT_EQ(recibidas_[0].metodo, metodo) << estado;
    EXPECT_EQ(recibidas_[0].cuerpo, llega) << estado;
  }
}

// A body past the cap: the log line keeps its first 64 KiB, the rest is never read, and the press counts.
TEST_F(Llamada, ElCuerpoDeLaRespuestaSeLeeHastaSuTope) {
  const auto [linea, evento] = disparar(base_https("/grande"));
  const std::string prefijo = "respuesta 200 en ";
  ASSERT_TRUE(linea.starts_with(prefijo)) << linea.substr(0, 100);
  const auto flecha = linea.find(" ms → ");
  ASSERT_NE(flecha, std::string::npos);
  const std::string cuerpo = linea.substr(flecha + std::string(" ms → ").size());
  ASSERT_EQ(cuerpo.size(), cuerpo_maximo_de_respuesta);
  EXPECT_TRUE(cuerpo.starts_with("0123456789012")) << cuerpo.substr(0, 20);
  EXPECT_TRUE(cuerpo.ends_with("89012345")) << cuerpo.substr(cuerpo.size() - 20);  // 65536 = 6553 * 10 + 6
  EXPECT_EQ(evento.first, "atajo:disparado");
}

TEST_F(Llamada, SinRespuesta) {
  const std::string no_hablo = "«Confeti»: no se pudo hablar con Brevantix.";
  // A redirect whose next hop cannot connect ends without an answer, whatever status came before it.
  for (const auto& base : {base_https("/cerrado"), base_https("/saltos/11"), std::string("http://127.0.0.1:1"), std::string("no es una dirección"),
                           "https://localhost:" + std::to_string(puerto_https_) + "/200"}) {
    auto [linea, evento] = disparar(base);
    EXPECT_TRUE(linea.starts_with("sin respuesta tras ")) << base << ": " << linea;
    EXPECT_EQ(evento, (std::pair<std::string, JsonOrdenado>{"atajo:fallo", no_hablo})) << base;
  }
}

// libcurl takes the address as a C string: cut at a NUL, the token would go to whatever stands before it.
TEST_F(Llamada, UnaDireccionConControlesNoSaleNiCortada) {
  for (const auto& base : {base_https(std::string("\0.example", 9)), base_https(std::string("/200\0", 5)), base_https("/2\t00"),
                           base_https("/200\r\nX: 1")}) {
    auto [linea, evento] = disparar(base);
    EXPECT_TRUE(linea.starts_with("sin respuesta tras ")) << linea;
    EXPECT_EQ(evento, (std::pair<std::string, JsonOrdenado>{"atajo:fallo", "«Confeti»: no se pudo hablar con Brevantix."}));
  }
  // The client itself refuses such texts too, before libcurl sees any of them.
  for (const auto& [direccion, cabecera] : {std::pair{base_https(std::string("/200\0", 5)), std::string("Bearer x")},
                                            std::pair{base_https("/200"), std::string("Bearer x\0", 9)},
                                            std::pair{base_https("/200"), std::string("Bearer x\r\nX-Otra: 1")}}) {
    const auto enviada = http.enviar({"POST", direccion, {{"Authorization", cabecera}}, "{}"}, std::chrono::seconds(5),
                                     [](Resultado<RespuestaHttp>) { ADD_FAILURE() << "answered"; });
    EXPECT_FALSE(enviada) << direccion;
  }
  http.detener();
  std::lock_guard l(cerrojo_);
  EXPECT_TRUE(recibidas_.empty()) << recibidas_[0].metodo << " " << recibidas_[0].ruta;
}

// The server answers after 7 s: only the 5 s limit gives "sin respuesta", and the logged time is at least it.
TEST_F(Llamada, UnServidorQueNoContestaSeCortaALosCincoSegundos) {
  const auto inicio = std::chrono::steady_clock::now();
  auto [linea, evento] = disparar(base_https("/lento"));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
  const std::string prefijo = "sin respuesta tras ";
  ASSERT_TRUE(linea.starts_with(prefijo)) << linea;
  EXPECT_GE(std::atol(linea.c_str() + prefijo.size()), 4900) << linea;
  EXPECT_GE(ms, 4900);
  EXPECT_EQ(evento, (std::pair<std::string, JsonOrdenado>{"atajo:fallo", "«Confeti»: no se pudo hablar con Brevantix."}));
}

// Hosts without a pinned certificate are checked against the shared CA store: a store holding the
// server's certificate lets every call through, one without it refuses every call.
TEST_F(Llamada, ElAlmacenDeCaCompartidoSeUsaEnCadaLlamadaYSigueVerificando) {
  const std::string otro = (carpeta_->raiz / "otro.pem").string();
  const std::string orden = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=otro -keyout " +
                            (carpeta_->raiz / "otro.key").string() + " -out " + otro + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(orden.c_str()), 0);
  for (const auto& [almacen, pasa] : {std::pair{certificado_, true}, std::pair{otro, false}}) {
    linux_gtk::HttpCurl propio({}, {}, almacen);
    for (int vez = 0; vez < 2; ++vez) {
      std::promise<Resultado<RespuestaHttp>> respuesta;
      ASSERT_TRUE(propio.enviar({"POST", base_https("/200/api/efectos/disparar"), {}, "{}"}, std::chrono::seconds(5),
                                [&](Resultado<RespuestaHttp> r) { respuesta.set_value(std::move(r)); }));
      const auto r = respuesta.get_future().get();
      EXPECT_EQ(r.has_value(), pasa) << almacen << " " << vez << ": " << (r ? std::to_string(r->estado) : r.error());
      if (r) {
        EXPECT_EQ(r->estado, 200);
      }
    }
  }
  EXPECT_NE(linux_gtk::HttpCurl().almacen_de_ca(), nullptr) << "the system bundle is read";
}

// An answer's code that throws is noted on standard error, and the client goes on answering.
TEST_F(Llamada, UnaRespuestaQueLanzaQuedaAnotadaYElClienteSigue) {
  const PeticionHttp peticion{"POST", base_https("/200/api/efectos/disparar"), {}, "{}"};
  testing::internal::CaptureStderr();
  std::promise<void> acabada;
  ASSERT_TRUE(http.enviar(peticion, std::chrono::seconds(5), [&](Resultado<RespuestaHttp>) {
    throw dobles::ExcepcionConAviso("contestador roto", acabada);
  }));
  const bool a_tiempo = acabada.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  const std::string errores = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(a_tiempo) << "the answer never came";
  EXPECT_NE(errores.find("brevantix: exception in an HTTP answer: contestador roto\n"), std::string::npos) << errores;

  std::promise<Resultado<RespuestaHttp>> siguiente;
  ASSERT_TRUE(http.enviar(peticion, std::chrono::seconds(5), [&](Resultado<RespuestaHttp> r) { siguiente.set_value(std::move(r)); }));
  const auto r = siguiente.get_future().get();
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->estado, 200);
}

}  // namespace
}  // namespace brevantix
