// Presses, configurations, an update download and the program's end all at once, over the real HTTP
// client and downloader (run under ThreadSanitizer too): every call ends one way or another, the end
// stops everything in flight, and nothing starts afterwards.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include "apoyo/servidor_https.hpp"
#include "atajos/configuracion.hpp"
#include "atajos/disparo.hpp"
#include "dobles/atajos_globales_doble.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/linux/descargador_curl.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace brevantix {
namespace {

// Three activities share one set of services: this thread presses, `configurador` swaps lists and
// a pool task downloads. `cerrojo` guards `lineas` and `eventos`, which the log and event
// callbacks write.
TEST(Solapamiento, PulsacionesConfiguracionesDescargaYCierreALaVez) {
  dobles::CarpetasDoble carpeta;
  const std::string cert = prueba::certificado_de_prueba().pem;
  std::atomic<bool> parar = false;
  std::atomic<int> efectos = 0;
  prueba::ServidorHttps servidor(16);
  servidor.rutas().Post("/api/efectos/disparar", [&](const httplib::Request&, httplib::Response& res) {
    ++efectos;
    // Presses come about 2 ms apart, so holding each answer for 20 ms keeps several calls in
    // flight at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    res.status = 200;
  });
  servidor.rutas().Get("/goteo", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&](std::size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Returning false ends the response. Until `parar` is set the body drips one byte every 50
      // ms, so the download is still running when it is cancelled.
      return !parar && sink.write("x", 1);
    });
  });
  servidor.iniciar();
  const int puerto = servidor.puerto();
  const std::string base = "https://127.0.0.1:" + std::to_string(puerto);

  std::mutex cerrojo;
  std::vector<std::string> lineas;
  int eventos = 0;
  Atajos estado;
  dobles::AtajosGlobalesDoble servicio;
  dobles::LlaveroEnMemoria llavero;
  AlmacenDeAtajos almacen(carpeta, llavero);
  Bitacora bitacora(carpeta, std::chrono::system_clock::now, [&](std::string_view l) {
    std::lock_guard g(cerrojo);
    // Drops the first nine characters and the last one: a 30-character line keeps positions 9 to
    // 28. The prefix and equality checks below compare against this trimmed text.
    lineas.emplace_back(l.substr(9, l.size() - 10));
  });
  linux_gtk::HttpCurl http(cert, {"127.0.0.1"});
  linux_gtk::DescargadorCurl descargador(cert, {"127.0.0.1"});
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http, [&](std::string_view, const JsonOrdenado&) {
                        std::lock_guard g(cerrojo);
                        ++eventos;
                      }};
  Tareas tareas(4, 2);

  std::promise<Resultado<Descarga>> descarga;
  std::promise<void> bajando;
  std::once_flag una_vez;
  tareas.lanzar([&] {
    AvisosDeDescarga avisos;
    // The callback may run more than once, and a second `set_value` on the same promise would
    // throw.
    avisos.al_recibir = [&](std::size_t) { std::call_once(una_vez, [&] { bajando.set_value(); }); };
    descarga.set_value(descargador.obtener({base + "/goteo", {}, {}, 1024}, avisos));
  });
  // Going on only after the first bytes arrive ensures that the cancellation meets a download
  // already under way.
  ASSERT_EQ(bajando.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);

  const std::vector<AtajoDeEfecto> lista_a = {{"Ctrl+KeyA", "a", "A"}, {"Ctrl+KeyB", "b", "B"}};
  // Both lists hold Ctrl+KeyB, so a press finds an effect whichever one is in force, while KeyA
  // and KeyC come and go.
  const std::vector<AtajoDeEfecto> lista_b = {{"Ctrl+KeyB", "b2", "B2"}, {"Ctrl+KeyC", "c", "C"}};
  ASSERT_TRUE(configurar_atajos(s, lista_a, "tok", base));
  std::thread configurador([&] {
    // Even turns apply `lista_b` and odd ones `lista_a`. As `lista_a` is already in place, turn 0
    // is a real change, and so is each later one.
    for (int i = 0; i < 40; ++i) (void)configurar_atajos(s, i % 2 ? lista_a : lista_b, "tok", base);
  });
  const auto ctrl_b = *interpretar_combinacion("Ctrl+B");
  constexpr int pulsaciones = 40;
  for (int i = 0; i < pulsaciones; ++i) {
    al_pulsar(s, ctrl_b, EstadoDeTecla::pulsada);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The end comes while calls, configurations and the download are still going.
  http.detener();
  descargador.cancelar();
  EXPECT_TRUE(tareas.esperar_hasta(std::chrono::steady_clock::now() + std::chrono::seconds(20))) << "a task is still running";
  // Joined before the last press, so that no configuration can add a log line after it.
  configurador.join();

  auto bajada = descarga.get_future();
  // A zero wait is enough: the task sets the promise before it ends, and the pool has just been
  // waited for.
  ASSERT_EQ(bajada.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(bajada.get(), std::unexpected(std::string("the download was cancelled: the program is closing")));
  al_pulsar(s, ctrl_b, EstadoDeTecla::pulsada);
  {
    std::lock_guard g(cerrojo);
    EXPECT_EQ(lineas.back(), "no se pudo preparar la llamada: the program is closing");
    const auto pulsadas = std::count_if(lineas.begin(), lineas.end(), [](const std::string& l) { return l.starts_with("PULSADO → "); });
    // The 40 presses of the loop plus the one made after the end: 41.
    EXPECT_EQ(pulsadas, pulsaciones + 1);
    // Every answer that came before the end was logged and announced once; the rest were dropped.
    const auto respuestas = std::count_if(lineas.begin(), lineas.end(), [](const std::string& l) {
      return l.starts_with("respuesta ") || l.starts_with("sin respuesta tras ");
    });
    EXPECT_EQ(respuestas, eventos);
    EXPECT_LE(eventos, pulsaciones);
  }
  // Only an upper bound: a call stopped early may never reach the server, and one that did may
  // have had its answer dropped.
  EXPECT_LE(efectos.load(), pulsaciones);
  // Set before the server stops, so a handler still dripping leaves its loop.
  parar = true;
  servidor.detener();
}

}  // namespace
}  // namespace brevantix
