// Shortcut timings. Needs an X display (run inside scripts/entorno-de-prueba).
//  - BM_ManejadorDePulsacion: the press handler on the UI thread with a 50-entry list whose match is the
//    last entry (every entry parsed afresh, as on every press); the server call itself is not started.
//  - BM_PulsacionHastaPeticion: a key press injected with XTEST until the request reaches a loopback HTTPS
//    server: X grab, GTK main loop, handler, worker, libcurl with its own connection and TLS handshake.

// httplib first: X11's headers define macros (Success, ...) that clash with its names.
#include <httplib.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "atajos/disparo.hpp"
#include "atajos/registro.hpp"
#include "plataforma/combinaciones.hpp"
#include "plataforma/linux/atajos_x11.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace {

using namespace brevantix;

struct HiloActual : HiloUi {
  bool en_hilo_ui() const override { return true; }
  void publicar(std::function<void()> t) override { t(); }
};

struct SinCarpetas : Carpetas {
  std::optional<std::filesystem::path> datos() override { return std::nullopt; }
  std::optional<std::filesystem::path> datos_locales() override { return std::nullopt; }
  std::optional<std::filesystem::path> descargas() override { return std::nullopt; }
  std::optional<std::filesystem::path> perfil() override { return std::nullopt; }
};

struct SinLlavero : Llavero {
  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view, std::string_view) override {
    return std::unexpected(FalloDelLlavero{TipoDeFalloDelLlavero::sin_acceso, "none"});
  }
};

struct SinServicio : ServicioDeAtajos {
  Hecho iniciar(ManejadorDePulsaciones) override { return {}; }
  Hecho quitar_todos() override { return {}; }
  Hecho registrar(const Combinacion&) override { return {}; }
};

// No network: the handler's cost alone.
struct HttpQuieto : Http {
  Hecho enviar(PeticionHttp, std::chrono::milliseconds, AlContestar) override { return fallo("quiet"); }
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
  const auto carpeta = std::filesystem::temp_directory_path() / ("bench-atajos-" + std::to_string(::getpid()));
  std::filesystem::create_directories(carpeta);
  const auto cert = (carpeta / "cert.pem").string(), clave = (carpeta / "key.pem").string();
  const std::string orden = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                            clave + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(orden.c_str()) != 0) {
    state.SkipWithError("openssl failed");
    return;
  }
  httplib::SSLServer servidor(cert.c_str(), clave.c_str());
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

  HiloActual ui;
  SinCarpetas carpetas;
  SinLlavero llavero;
  linux_gtk::AtajosX11 servicio(ui);
  linux_gtk::HttpCurl http(cert, {"127.0.0.1"});
  Atajos estado;
  AlmacenDeAtajos almacen(carpetas, llavero);
  Bitacora bitacora(carpetas);
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http, [](std::string_view, const JsonOrdenado&) {}};
  std::chrono::steady_clock::time_point en_el_manejador;
  (void)servicio.iniciar([&](const Combinacion& c, EstadoDeTecla e) {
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
  auto mediana = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::sort(total.begin(), total.end());
  if (!total.empty()) state.counters["p99_ms"] = total[(total.size() * 99) / 100 - (total.size() % 100 == 0 ? 1 : 0)];
  state.counters["hasta_manejador_ms"] = mediana(hasta_manejador);
  state.counters["manejador_a_peticion_ms"] = mediana(desde_manejador);
  http.detener();
  (void)servicio.quitar_todos();
  servidor.stop();
  hilo.join();
  std::filesystem::remove_all(carpeta);
}
BENCHMARK(BM_PulsacionHastaPeticion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
