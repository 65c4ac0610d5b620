// The warm connection of the effect client: libcurl against a cpp-httplib server on 127.0.0.1, through a
// relay that counts the connections and can cut them.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "apoyo/rele_con_retardo.hpp"
#include "apoyo/servidor_https.hpp"
#include "atajos/disparo.hpp"
#include "atajos/configuracion.hpp"
#include "dobles/atajos_globales_doble.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace brevantix {
namespace {

using namespace std::chrono_literals;

struct Recibida {
  std::string metodo, destino;
  int conexion = 0;  // the relay's port towards the server: one per relayed connection
  httplib::Headers cabeceras;
  std::string cuerpo;
};

// A server that records every request, the no-op included, and holds those to /colgado until let go.
class Servidor {
 public:
  explicit Servidor(std::function<void(httplib::SSLServer&)> ajustar = {}) : https_(24) {
    auto& r = https_.rutas();
    if (ajustar) ajustar(r);
    r.Options(".*", [this](const httplib::Request& req, httplib::Response& res) {
      anotar(req);
      res.status = 204;
    });
    r.Post("/api/efectos/disparar", [this](const httplib::Request& req, httplib::Response& res) {
      anotar(req);
      res.status = 200;
    });
    r.Post("/colgado/api/efectos/disparar", [this](const httplib::Request& req, httplib::Response& res) {
      anotar(req);
      std::unique_lock l(cerrojo_);
      cambio_.wait(l, [&] { return soltar_; });
      res.status = 200;
    });
    https_.iniciar();
    rele_ = std::make_unique<prueba::ReleConRetardo>(https_.puerto(), 0ms);
  }
  ~Servidor() {
    {
      std::lock_guard l(cerrojo_);
      soltar_ = true;
    }
    cambio_.notify_all();
    rele_.reset();
    https_.detener();
  }

  std::string base() const { return "https://127.0.0.1:" + std::to_string(rele_->puerto()); }
  prueba::ReleConRetardo& rele() { return *rele_; }

  std::vector<Recibida> recibidas() {
    std::lock_guard l(cerrojo_);
    return recibidas_;
  }
  std::vector<Recibida> de_metodo(std::string_view metodo) {
    std::vector<Recibida> r;
    for (auto& x : recibidas()) {
      if (x.metodo == metodo) r.push_back(std::move(x));
    }
    return r;
  }
  // Until `cuantas` requests of that method have arrived; false after 20 s.
  bool esperar(std::string_view metodo, std::size_t cuantas) {
    std::unique_lock l(cerrojo_);
    return cambio_.wait_for(l, 20s, [&] {
      return static_cast<std::size_t>(std::ranges::count_if(recibidas_, [&](const Recibida& x) { return x.metodo == metodo; })) >= cuantas;
    });
  }

 private:
  void anotar(const httplib::Request& req) {
    std::lock_guard l(cerrojo_);
    recibidas_.push_back({req.method, req.target, req.remote_port, req.headers, req.body});
    cambio_.notify_all();
  }

  prueba::ServidorHttps https_;
  std::unique_ptr<prueba::ReleConRetardo> rele_;
  std::mutex cerrojo_;
  std::condition_variable cambio_;
  std::vector<Recibida> recibidas_;
  bool soltar_ = false;
};

// Until `condicion` holds, looking every few milliseconds; false after 20 s.
bool hasta_que(const std::function<bool()>& condicion) {
  const auto limite = std::chrono::steady_clock::now() + 20s;
  while (!condicion()) {
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class ConexionCaliente : public ::testing::Test {
 protected:
  ConexionCaliente()
      : almacen_(carpetas_, llavero_),
        bitacora_(carpetas_, std::chrono::system_clock::now, [](std::string_view) {}),
        s_{estado_, servicio_, almacen_, bitacora_, http_, [this](std::string_view e, const JsonOrdenado& c) {
             std::lock_guard g(cerrojo_);
             eventos_.emplace_back(std::string(e), c.get<std::string>());
             cambio_.notify_all();
           }} {}
  ~ConexionCaliente() override { http_.detener(); }

  void configurar(const std::string& base, std::string token = "secreto") {
    ASSERT_TRUE(configurar_atajos(s_, {}, std::move(token), base));
  }
  // One press's call, with the current configuration as the press handler copies it.
  void pulsar(std::string efecto, std::string sufijo = {}) {
    std::string token, base;
    {
      std::lock_guard l(estado_.cerrojo);
      token = estado_.configuracion.token;
      base = estado_.configuracion.baseUrl;
    }
    llamar_al_servidor(s_, {std::move(efecto), "Confeti", token, base + sufijo, false});
  }
  // Until `cuantos` events have been sent; false after 20 s.
  bool esperar_eventos(std::size_t cuantos) {
    std::unique_lock l(cerrojo_);
    return cambio_.wait_for(l, 20s, [&] { return eventos_.size() >= cuantos; });
  }
  std::vector<std::pair<std::string, std::string>> eventos() {
    std::lock_guard l(cerrojo_);
    return eventos_;
  }

  linux_gtk::HttpCurl http_{prueba::certificado_de_prueba().pem, {"127.0.0.1"}};
  dobles::CarpetasDoble carpetas_;
  dobles::LlaveroEnMemoria llavero_;
  Atajos estado_;
  dobles::AtajosGlobalesDoble servicio_;
  AlmacenDeAtajos almacen_;
  Bitacora bitacora_;
  ServiciosDeAtajos s_;
  std::mutex cerrojo_;
  std::condition_variable cambio_;
  std::vector<std::pair<std::string, std::string>> eventos_;
};

// Applying a linked configuration opens the connection; the presses then go over it, with the same request
// as ever, and the opening itself carried nothing of theirs.
TEST_F(ConexionCaliente, LasPulsacionesVanPorLaConexionAbiertaAlConfigurar) {
  Servidor servidor;
  configurar(servidor.base() + "//");
  ASSERT_TRUE(servidor.esperar("OPTIONS", 1)) << "no connection was opened";
  ASSERT_TRUE(hasta_que([&] { return http_.conexiones_listas() == 1; }));
  EXPECT_EQ(servidor.rele().conexiones(), 1);
  const Recibida apertura = servidor.de_metodo("OPTIONS").at(0);
  EXPECT_EQ(apertura.destino, "*");
  for (const char* ajena : {"Authorization", "Content-Type", "User-Agent", "Accept"}) {
    EXPECT_EQ(apertura.cabeceras.count(ajena), 0u) << ajena;
  }
  EXPECT_TRUE(servidor.de_metodo("POST").empty()) << "nothing of a press before the press";

  pulsar("efecto-7");
  ASSERT_TRUE(esperar_eventos(1));
  pulsar("efecto-8");
  ASSERT_TRUE(esperar_eventos(2));
  EXPECT_EQ(eventos()[0], (std::pair<std::string, std::string>{"atajo:disparado", "Confeti"}));
  const auto pulsaciones = servidor.de_metodo("POST");
  ASSERT_EQ(pulsaciones.size(), 2u);
  for (const auto& p : pulsaciones) EXPECT_EQ(p.conexion, apertura.conexion) << "over the warm connection";
  EXPECT_EQ(servidor.rele().conexiones(), 1);
  const Recibida& p = pulsaciones[0];
  EXPECT_EQ(p.destino, "/api/efectos/disparar");
  EXPECT_EQ(p.cuerpo, R"({"efectoId":"efecto-7"})");
  EXPECT_EQ(p.cabeceras.find("Authorization")->second, "Bearer secreto");
  EXPECT_EQ(p.cabeceras.find("Content-Type")->second, "application/json");
  EXPECT_EQ(p.cabeceras.find("Accept")->second, "*/*");
  EXPECT_EQ(p.cabeceras.count("User-Agent"), 0u);
}

// However the connection ends (the server's idle limit with its TLS goodbye, or cut under it), another is
// opened, and the next press goes over that one; a press straight after the cut still arrives, once.
TEST_F(ConexionCaliente, CerradaLaConexionSeAbreOtraYNingunaPulsacionSePierde) {
  struct Caso {
    const char* como;
    std::function<void(httplib::SSLServer&)> ajustar;
    bool cortar;
  };
  const Caso casos[] = {
      {"the server's idle limit", [](httplib::SSLServer& s) { s.set_keep_alive_timeout(2); }, false},
      {"cut under the server", {}, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.como);
    Servidor servidor(caso.ajustar);
    configurar(servidor.base());
    ASSERT_TRUE(servidor.esperar("OPTIONS", 1));
    ASSERT_TRUE(hasta_que([&] { return http_.conexiones_listas() == 1; }));
    if (caso.cortar) servidor.rele().cortar_todas();
    ASSERT_TRUE(servidor.esperar("OPTIONS", 2)) << "no new connection after the first one ended";
    ASSERT_TRUE(hasta_que([&] { return http_.conexiones_listas() == 1; }));
    const Recibida segunda = servidor.de_metodo("OPTIONS").at(1);
    EXPECT_EQ(servidor.rele().conexiones(), 2);
    const std::size_t antes = eventos().size();
    pulsar("efecto-7");
    ASSERT_TRUE(esperar_eventos(antes + 1));
    EXPECT_EQ(eventos().back().first, "atajo:disparado");
    ASSERT_EQ(servidor.de_metodo("POST").size(), 1u);
    EXPECT_EQ(servidor.de_metodo("POST")[0].conexion, segunda.conexion);

    // The press may find the cut connection before the client has seen it end.
    servidor.rele().cortar_todas();
    pulsar("efecto-8");
    ASSERT_TRUE(esperar_eventos(antes + 2));
    EXPECT_EQ(eventos().back().first, "atajo:disparado");
    EXPECT_EQ(servidor.de_metodo("POST").size(), 2u) << "one request per press";
    configurar("");  // before this server goes
  }
}

// With one press held by the server on the warm connection, the next goes out at once on another and is
// answered while the first still waits.
TEST_F(ConexionCaliente, UnaPulsacionConOtraColgadaSaleEnSeguida) {
  Servidor servidor;
  configurar(servidor.base());
  ASSERT_TRUE(servidor.esperar("OPTIONS", 1));
  ASSERT_TRUE(hasta_que([&] { return http_.conexiones_listas() == 1; }));
  const int caliente = servidor.de_metodo("OPTIONS")[0].conexion;
  pulsar("colgado", "/colgado");
  ASSERT_TRUE(servidor.esperar("POST", 1));
  pulsar("efecto-7");
  ASSERT_TRUE(esperar_eventos(1));
  EXPECT_EQ(eventos()[0], (std::pair<std::string, std::string>{"atajo:disparado", "Confeti"}));
  const auto pulsaciones = servidor.de_metodo("POST");
  ASSERT_EQ(pulsaciones.size(), 2u);
  EXPECT_EQ(pulsaciones[0].conexion, caliente) << "the first press took the warm connection";
  EXPECT_NE(pulsaciones[1].conexion, caliente);
  EXPECT_EQ(eventos().size(), 1u) << "the held press is still held";
}

// A new origin: the connection to the old one is closed and nothing more reaches it; a configuration
// without an address keeps no connection at all.
TEST_F(ConexionCaliente, NadaLlegaAlOrigenQueSeCambio) {
  Servidor antiguo, nuevo;
  configurar(antiguo.base());
  ASSERT_TRUE(antiguo.esperar("OPTIONS", 1));
  configurar(nuevo.base());
  ASSERT_TRUE(nuevo.esperar("OPTIONS", 1));
  ASSERT_TRUE(hasta_que([&] { return http_.conexiones_listas() == 1; }));
  EXPECT_TRUE(hasta_que([&] { return antiguo.rele().abiertas() == 0; })) << "the old origin's connection stays open";
  pulsar("efecto-7");
  ASSERT_TRUE(esperar_eventos(1));
  EXPECT_EQ(nuevo.de_metodo("POST").size(), 1u);
  EXPECT_EQ(antiguo.recibidas().size(), 1u) << "only the opening of the first connection";
  EXPECT_EQ(antiguo.rele().conexiones(), 1);

  configurar("");
  EXPECT_TRUE(hasta_que([&] { return nuevo.rele().abiertas() == 0; })) << "a configuration without an address keeps a connection";
  EXPECT_EQ(nuevo.rele().conexiones(), 1);
}

}  // namespace
}  // namespace brevantix
