// Shortcut timings. Needs an X display (run inside scripts/entorno-de-prueba).
//  - BM_ManejadorDePulsacion: the press handler on the UI thread with a 50-entry list whose match is the
//    last entry (every entry parsed afresh, as on every press); the server call itself is not started.
//  - BM_PulsacionHastaPeticion: a key press injected with XTEST until the request reaches a loopback HTTPS
//    server: X grab, GTK main loop, handler, the HTTP client's thread, libcurl over the connection it keeps
//    warm for the configured origin.
//  - BM_VeintePulsacionesSinRespuesta: 20 presses within one second against a server that holds every
//    request: key-down to arrival of each (median, worst), and a background command's answer time meanwhile
//    against its idle time.

// httplib first: X11's headers define macros (Success, ...) that clash with its names.
#include <httplib.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "atajos/disparo.hpp"
#include "atajos/configuracion.hpp"
#include "main/despachador.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/gtk/atajos_x11.hpp"
#include "plataforma/linux/http_curl.hpp"
#include "atajos_reales.hpp"

namespace {

using namespace brevantix;
using namespace brevantix::bench;

// Every key grabs at once, in place, with nothing behind it.
struct SinServicio : AtajosGlobales {
  Hecho en_contexto(const std::function<Hecho()>& trabajo) override { return trabajo(); }
  std::optional<TeclaNativa> tecla_nativa(const Combinacion& c) override {
    return TeclaNativa{static_cast<unsigned>(std::hash<std::string>{}(c.tecla)), c.modificadores};
  }
  Agarre agarrar(const Pedido&) override { return Agarre::puesto(); }
  Hecho soltar(const AtajoRegistrado&) override { return {}; }
};

// No network: the handler's cost alone.
struct HttpQuieto : Http {
  Hecho enviar(PeticionHttp, std::chrono::milliseconds, AlContestar) override { return fallo("quiet"); }
  void mantener_conexion(std::string) override {}
  void detener() override {}
};

std::vector<AtajoDeEfecto> lista_de_50() {
  std::vector<AtajoDeEfecto> lista;
  const char* teclas[] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ"};
  const char* mods[] = {"Control+", "Control+Alt+", "Control+Shift+", "Super+", "Control+Super+"};
  for (auto m : mods)
    for (auto t : teclas) lista.push_back({std::string(m) + t, "efecto", "Efecto"});
  return lista;
}

double mediana(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ManejadorDePulsacion(benchmark::State& state) {
  SinCarpetas carpetas;
  SinLlavero llavero;
  SinServicio servicio;
  HttpQuieto http;
  Atajos estado;
  AlmacenDeAtajos almacen(carpetas, llavero);
  Bitacora bitacora(carpetas);  // no logs directory: nothing written
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http, [](std::string_view, const JsonOrdenado&) {}};
  configurar_atajos(s, lista_de_50(), "token", "https://127.0.0.1:1");
  const auto ultima = *interpretar_combinacion(estado.configuracion.lista.back().atajo);
  for (auto _ : state) al_pulsar(s, ultima, EstadoDeTecla::pulsada);
}
BENCHMARK(BM_ManejadorDePulsacion)->Unit(benchmark::kMicrosecond);

void BM_PulsacionHastaPeticion(benchmark::State& state) {
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no X display");
    return;
  }
  const auto certificado = hacer_certificado("bench-atajos", "rsa:2048");
  if (!certificado) {
    state.SkipWithError("openssl failed");
    return;
  }
  httplib::SSLServer servidor(certificado->cert.c_str(), certificado->clave.c_str());
  // As production web servers do (nginx's tcp_nodelay is on by default): without it, the server's own small
  // TLS writes wait for delayed acknowledgements and add tens of milliseconds that are not the client's.
  servidor.set_tcp_nodelay(true);
  std::atomic<long long> llegada_ns{0};
  servidor.Post("/api/efectos/disparar", [&](const httplib::Request&, httplib::Response& res) {
    llegada_ns = std::chrono::steady_clock::now().time_since_epoch().count();
    g_main_context_wakeup(nullptr);
    res.status = 204;
  });
  const int puerto = servidor.bind_to_any_port("127.0.0.1");
  std::thread hilo([&] { servidor.listen_after_bind(); });

  AtajosReales atajos(certificado->cert);
  auto& s = atajos.s;
  std::chrono::steady_clock::time_point en_el_manejador;
  (void)atajos.servicio.iniciar([&](const Combinacion& c, EstadoDeTecla e) {
    if (e == EstadoDeTecla::pulsada) en_el_manejador = std::chrono::steady_clock::now();
    al_pulsar(s, c, e);
  });
  std::vector<double> hasta_manejador, desde_manejador, total;
  configurar_atajos(s, {{"Control+Alt+KeyB", "bench", "Bench"}}, "token", "https://127.0.0.1:" + std::to_string(puerto));

  Display* d = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const auto ctrl = XKeysymToKeycode(d, XStringToKeysym("Control_L"));
  const auto alt = XKeysymToKeycode(d, XStringToKeysym("Alt_L"));
  const auto b = XKeysymToKeycode(d, XStringToKeysym("b"));
  for (auto _ : state) {
    llegada_ns = 0;
    XTestFakeKeyEvent(d, ctrl, True, 0);
    XTestFakeKeyEvent(d, alt, True, 0);
    const auto inicio = std::chrono::steady_clock::now();
    XTestFakeKeyEvent(d, b, True, 0);
    XFlush(d);
    // Sleeps in the loop (the server wakes it): a spinning wait would take a core from the code measured.
    while (llegada_ns == 0) g_main_context_iteration(nullptr, TRUE);
    const auto fin = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(llegada_ns.load()));
    state.SetIterationTime(std::chrono::duration<double>(fin - inicio).count());
    total.push_back(std::chrono::duration<double, std::milli>(fin - inicio).count());
    hasta_manejador.push_back(std::chrono::duration<double, std::milli>(en_el_manejador - inicio).count());
    desde_manejador.push_back(std::chrono::duration<double, std::milli>(fin - en_el_manejador).count());
    XTestFakeKeyEvent(d, b, False, 0);
    XTestFakeKeyEvent(d, alt, False, 0);
    XTestFakeKeyEvent(d, ctrl, False, 0);
    XFlush(d);
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
  }
  // Where the time goes: key-down to the handler (X server, grab, main loop), handler to the request's
  // arrival (worker, connection, TLS, HTTP).
  std::sort(total.begin(), total.end());
  if (!total.empty()) state.counters["p99_ms"] = total[(total.size() * 99) / 100 - (total.size() % 100 == 0 ? 1 : 0)];
  state.counters["hasta_manejador_ms"] = mediana(hasta_manejador);
  state.counters["manejador_a_peticion_ms"] = mediana(desde_manejador);
  atajos.http.detener();
  (void)atajos.servicio.quitar_todos();
  servidor.stop();
  hilo.join();
  std::filesystem::remove_all(certificado->carpeta);
}
BENCHMARK(BM_PulsacionHastaPeticion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Runs the main loop, sleeping in it (no spinning: a core taken from the code measured), until `hasta` or
// until something wakes it.
void dormir_en_el_bucle_hasta(std::chrono::steady_clock::time_point hasta) {
  const auto falta = std::chrono::ceil<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
  if (falta.count() <= 0) {
    g_main_context_iteration(nullptr, FALSE);
    return;
  }
  GSource* reloj = g_timeout_source_new(static_cast<guint>(falta.count()));
  g_source_set_callback(reloj, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
  g_source_attach(reloj, nullptr);
  while (std::chrono::steady_clock::now() < hasta && !g_source_is_destroyed(reloj)) g_main_context_iteration(nullptr, TRUE);
  g_source_destroy(reloj);
  g_source_unref(reloj);
}

// Twenty presses within one second against a loopback HTTPS server that takes every request and never
// answers (within the 5 s limit): each press's request must still reach it promptly, none queued behind
// the held ones, and a background command issued meanwhile must answer as fast as when idle.
void BM_VeintePulsacionesSinRespuesta(benchmark::State& state) {
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no X display");
    return;
  }
  const auto certificado = hacer_certificado("bench-sin-respuesta", "ec -pkeyopt ec_paramgen_curve:prime256v1");
  if (!certificado) {
    state.SkipWithError("openssl failed");
    return;
  }
  constexpr int pulsaciones = 20;
  httplib::SSLServer servidor(certificado->cert.c_str(), certificado->clave.c_str());
  servidor.set_tcp_nodelay(true);
  servidor.new_task_queue = [] { return new httplib::ThreadPool(2 * pulsaciones + 8); };
  std::mutex cerrojo;
  std::condition_variable soltar;
  int ronda = 0, soltada_hasta = -1;  // requests of a round are let go once it is measured
  std::map<std::string, std::chrono::steady_clock::time_point> llegadas;  // by effect id
  servidor.Post("/api/efectos/disparar", [&](const httplib::Request& req, httplib::Response& res) {
    const auto ahora = std::chrono::steady_clock::now();
    std::unique_lock l(cerrojo);
    llegadas.emplace(JsonOrdenado::parse(req.body, nullptr, false).value("efectoId", ""), ahora);
    g_main_context_wakeup(nullptr);
    const int mia = ronda;
    soltar.wait(l, [&] { return soltada_hasta >= mia; });
    res.status = 204;
  });
  const int puerto = servidor.bind_to_any_port("127.0.0.1");
  std::thread hilo([&] { servidor.listen_after_bind(); });

  AtajosReales atajos(certificado->cert);
  auto& s = atajos.s;
  (void)atajos.servicio.iniciar([&](const Combinacion& c, EstadoDeTecla e) { al_pulsar(s, c, e); });
  // One shortcut per press (Ctrl+Alt+A ... T), so that each request names its press.
  std::vector<AtajoDeEfecto> lista;
  for (int i = 0; i < pulsaciones; ++i) {
    lista.push_back({"Control+Alt+Key" + std::string(1, static_cast<char>('A' + i)), "e" + std::to_string(i), "E"});
  }
  (void)configurar_atajos(s, lista, "token", "https://127.0.0.1:" + std::to_string(puerto));

  // A background command through the dispatcher and the program's pool: only the trip and the argument
  // reading, no file written.
  Tareas tareas(std::max(4u, std::thread::hardware_concurrency()), 2);
  Despachador despachador(tareas, {{"guardar_en_descargas", [](const Argumentos&) -> Respuesta { return JsonOrdenado(nullptr); }}});
  auto orden_de_fondo = [&] {
    std::promise<void> hecho;
    const auto inicio = std::chrono::steady_clock::now();
    despachador.despachar({"guardar_en_descargas", R"({"nombre":"a.csv","contenido":[1,2,3]})", {"main", "x"}},
                          [&](Respuesta) { hecho.set_value(); });
    hecho.get_future().wait();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  };
  // Idle: the same cadence as during the presses (one every 50 ms, the pool asleep in between).
  std::vector<double> en_reposo;
  for (int i = 0; i < 40; ++i) {
    en_reposo.push_back(orden_de_fondo());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  Display* d = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const auto ctrl = XKeysymToKeycode(d, XStringToKeysym("Control_L"));
  const auto alt = XKeysymToKeycode(d, XStringToKeysym("Alt_L"));
  std::vector<double> latencias, durante;
  for (auto _ : state) {
    {
      std::lock_guard l(cerrojo);
      llegadas.clear();
      ++ronda;
    }
    std::vector<std::chrono::steady_clock::time_point> pulsadas;
    std::atomic<bool> pulsando = true;
    std::vector<double> de_fondo;
    // Background commands while the presses go on, one every 50 ms.
    std::thread fondo([&] {
      while (pulsando) {
        de_fondo.push_back(orden_de_fondo());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    const auto comienzo = std::chrono::steady_clock::now();
    XTestFakeKeyEvent(d, ctrl, True, 0);
    XTestFakeKeyEvent(d, alt, True, 0);
    for (int i = 0; i < pulsaciones; ++i) {
      // 20 key-downs spread over 950 ms, the loop running meanwhile (it delivers the presses).
      dormir_en_el_bucle_hasta(comienzo + std::chrono::milliseconds(50 * i));
      const auto tecla = XKeysymToKeycode(d, XStringToKeysym(std::string(1, static_cast<char>('a' + i)).c_str()));
      pulsadas.push_back(std::chrono::steady_clock::now());
      XTestFakeKeyEvent(d, tecla, True, 0);
      XTestFakeKeyEvent(d, tecla, False, 0);
      XFlush(d);
    }
    XTestFakeKeyEvent(d, alt, False, 0);
    XTestFakeKeyEvent(d, ctrl, False, 0);
    XFlush(d);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (;;) {
      {
        std::lock_guard l(cerrojo);
        if (llegadas.size() == pulsaciones || std::chrono::steady_clock::now() > limite) break;
      }
      // The server wakes the loop at each arrival.
      dormir_en_el_bucle_hasta(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    }
    pulsando = false;
    fondo.join();
    {
      std::lock_guard l(cerrojo);
      for (int i = 0; i < pulsaciones; ++i) {
        const auto it = llegadas.find("e" + std::to_string(i));
        // A request that never came counts as the whole wait.
        const auto llegada = it == llegadas.end() ? limite : it->second;
        latencias.push_back(std::chrono::duration<double, std::milli>(llegada - pulsadas[i]).count());
      }
      soltada_hasta = ronda;
    }
    soltar.notify_all();
    durante.insert(durante.end(), de_fondo.begin(), de_fondo.end());
  }
  state.counters["llegada_mediana_ms"] = mediana(latencias);
  state.counters["llegada_peor_ms"] = latencias.empty() ? 0.0 : *std::max_element(latencias.begin(), latencias.end());
  state.counters["fondo_reposo_mediana_ms"] = mediana(en_reposo);
  state.counters["fondo_reposo_peor_ms"] = *std::max_element(en_reposo.begin(), en_reposo.end());
  state.counters["fondo_durante_mediana_ms"] = mediana(durante);
  state.counters["fondo_durante_peor_ms"] = durante.empty() ? 0.0 : *std::max_element(durante.begin(), durante.end());
  atajos.http.detener();
  (void)atajos.servicio.quitar_todos();
  {
    std::lock_guard l(cerrojo);
    soltada_hasta = ronda;
  }
  soltar.notify_all();
  servidor.stop();
  hilo.join();
  std::filesystem::remove_all(certificado->carpeta);
}
BENCHMARK(BM_VeintePulsacionesSinRespuesta)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
