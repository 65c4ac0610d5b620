// Closing the last window ends the program at once whatever is in flight (an update download that
// trickles forever, effect calls the server never answers), and a start right after is the first copy
// again, with its shortcuts registered.
#include <httplib.h>

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "demo/actualizacion.hpp"
#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

namespace fs = std::filesystem;

// An HTTPS server with the build's certificate that never finishes anything until it is destroyed.
class ServidorQueNoTermina {
 public:
  ServidorQueNoTermina() : https_(demo::certificado_de_la_compilacion().pem.c_str(), demo::certificado_de_la_compilacion().clave.c_str()) {
    https_.new_task_queue = [] { return new httplib::ThreadPool(16); };
    https_.Post("/api/efectos/disparar", [this](const httplib::Request&, httplib::Response& res) {
      ++efectos;
      std::unique_lock l(cerrojo_);
      fin_.wait(l, [this] { return terminado_; });
      res.status = 200;
    });
    https_.Get("/lenta", [this](const httplib::Request&, httplib::Response& res) {
      ++descargas;
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
        std::unique_lock l(cerrojo_);
        if (fin_.wait_for(l, std::chrono::milliseconds(200), [this] { return terminado_; })) return false;
        l.unlock();
        return sink.write("x", 1);
      });
    });
    puerto = https_.bind_to_any_port("127.0.0.1");
    hilo_ = std::thread([this] { https_.listen_after_bind(); });
  }
  ~ServidorQueNoTermina() {
    {
      std::lock_guard l(cerrojo_);
      terminado_ = true;
    }
    fin_.notify_all();
    https_.stop();
    hilo_.join();
  }
  std::string origen() const { return "https://127.0.0.1:" + std::to_string(puerto); }

  int puerto = 0;
  std::atomic<int> efectos = 0, descargas = 0;

 private:
  httplib::SSLServer https_;
  std::mutex cerrojo_;
  std::condition_variable fin_;
  bool terminado_ = false;
  std::thread hilo_;
};

TEST_F(PruebaE2E, CerrarConTodoEnCursoTerminaEnseguidaYLaSiguienteCopiaEsLaPrimera) {
  ASSERT_TRUE(BREVANTIX_CON_CLAVE_DE_ACTUALIZACION) << "configure this build with demo/configurar, which makes the update key";
  ServidorQueNoTermina lento;
  // The download starts only with a signature by the build's key; its bytes never all arrive.
  const fs::path carpeta = carpeta_ / "oferta";
  fs::create_directories(carpeta);
  std::ofstream(carpeta / "brevantix") << "nunca llega entera";
  ASSERT_EQ(ejecutar({"minisign", "-S", "-s", BREVANTIX_DEMO_CLAVE_DE_FIRMA, "-m", (carpeta / "brevantix").string(), "-x",
                      (carpeta / "brevantix.minisig").string()})
                .estado,
            0);
  auto oferta = demo::leer_oferta(carpeta, "0.7.0");
  ASSERT_TRUE(oferta) << oferta.error();
  servidor().fijar_actualizacion([&, o = *oferta](const demo::ConsultaDeActualizacion& c) {
    return demo::RespuestaDeActualizacion{200, demo::json_de_la_oferta(o, c.target + "-" + c.arch, lento.origen() + "/lenta")};
  });

  const json lista = {{{"atajo", "Control+Shift+KeyH"}, {"efectoId", "colgado"}, {"nombre", "Colgado"}}};
  const auto id = guion({
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", lista}, {"token", std::string(demo::token_demo)}, {"baseUrl", lento.origen()}}}},
      {{"invocar", "updater.check"}},
      {{"informar", true}},
      {{"invocar", "updater.download"}, {"ms", 600000}},
  });
  Proceso& primera = arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  ASSERT_EQ(paso(r, 0).value("ok", json())["puestos"].size(), 1u) << paso(r, 0).dump();
  ASSERT_EQ(paso(r, 1).value("ok", json())["version"], "0.7.0") << paso(r, 1).dump();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ejecutar({"xdotool", "key", "ctrl+shift+h"}).estado, 0);
  ASSERT_TRUE(esperar_que([&] { return lento.efectos == 3 && lento.descargas == 1; }, 20s))
      << lento.efectos << " effect calls, " << lento.descargas << " downloads";

  const auto ventana = esperar_ventana(primera.pid(), titulo_principal, 20s);
  ASSERT_TRUE(ventana.has_value());
  ASSERT_TRUE(cerrar(*ventana));
  const auto estado = primera.esperar(10s);
  ASSERT_TRUE(estado.has_value()) << "still running after its last window closed";
  EXPECT_EQ(*estado, 0);

  // At once: the name and the keys are free, so this start is the first copy and registers the shortcut.
  Proceso& segunda = arrancar_otra_copia();
  ASSERT_TRUE(esperar_ventana(segunda.pid(), titulo_principal, 30s).has_value()) << segunda.errores();
  ASSERT_TRUE(esperar_que([&] { return segunda.salida().find("puesto Control+Shift+KeyH → Colgado") != std::string::npos; }, 20s))
      << segunda.salida();
  EXPECT_EQ(segunda.salida().find("FALLÓ"), std::string::npos) << segunda.salida();
}

// The session logging out (or a service manager) ends the program with SIGTERM: the same orderly end as
// its last window closing, with a companion window open too.
TEST_F(PruebaE2E, AlPedirleQueTermineAcabaEnOrdenYLaSiguienteCopiaEsLaPrimera) {
  const json lista = {{{"atajo", "Control+Shift+KeyJ"}, {"efectoId", "confeti"}, {"nombre", "Confeti"}}};
  const auto id = guion({
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", lista}, {"token", std::string(demo::token_demo)}, {"baseUrl", servidor().origen_panel()}}}},
      {{"invocar", "abrir_salida"}, {"args", {{"url", servidor().origen_panel() + "/salida"}, {"siempreEncima", false}}}},
      {{"informar", true}},
  });
  Proceso& primera = arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object()) << primera.errores();
  ASSERT_EQ(paso(r, 0).value("ok", json())["puestos"].size(), 1u) << paso(r, 0).dump();
  ASSERT_TRUE(paso(r, 1).contains("ok")) << paso(r, 1).dump();

  ASSERT_EQ(kill(primera.pid(), SIGTERM), 0);
  const auto estado = primera.esperar(20s);
  ASSERT_TRUE(estado.has_value()) << "still running after SIGTERM";
  EXPECT_EQ(*estado, 0) << primera.errores();

  Proceso& segunda = arrancar_otra_copia();
  ASSERT_TRUE(esperar_que([&] { return segunda.salida().find("puesto Control+Shift+KeyJ → Confeti") != std::string::npos; }, 30s))
      << segunda.salida() << segunda.errores();
  EXPECT_EQ(segunda.salida().find("FALLÓ"), std::string::npos) << segunda.salida();
}

}  // namespace
}  // namespace brevantix::e2e
