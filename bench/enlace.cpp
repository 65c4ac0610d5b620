// Key-down to the request's arrival over a slow link, for the program and two reference clients in the same
// run. Needs an X display (run inside scripts/entorno-de-prueba).
//
// The link is a relay of our own on loopback (tests/apoyo/rele_con_retardo): each direction delayed by the
// same amount, and a new connection pays its handshake as over a real link. The server is cpp-httplib over
// TLS 1.3 (HTTP/1.1, TCP_NODELAY). Measured at 0 and 25 ms each way:
//  - programa: an XTEST key-down of a registered shortcut until the server has the effect's request (the X
//    grab, the GTK loop, the press handler, the HTTP client's thread, libcurl), the configuration applied
//    once at the start, as the panel does;
//  - caliente: a bare libcurl handle that keeps its connection, from the call to the arrival;
//  - fria: a bare libcurl handle with a new connection and TLS handshake for each request.
// Each press waits for the previous answer and then a little, as a streamer's presses are apart.
//
// Usage: bench_enlace [presses per case, default 40]
#include <httplib.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <curl/curl.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "apoyo/rele_con_retardo.hpp"
#include "atajos/configuracion.hpp"
#include "atajos/disparo.hpp"
#include "atajos_reales.hpp"

namespace {

using namespace brevantix;
using namespace brevantix::bench;
using Reloj = std::chrono::steady_clock;

std::atomic<long long> llegada_ns{0};

void esperar_llegada() {
  // Sleeps in the loop (the server wakes it): a spinning wait would take a core from the code measured.
  while (llegada_ns == 0) g_main_context_iteration(nullptr, TRUE);
}

double ms_desde(Reloj::time_point inicio) {
  const auto fin = Reloj::time_point(Reloj::duration(llegada_ns.load()));
  return std::chrono::duration<double, std::milli>(fin - inicio).count();
}

// Between presses: the loop runs (answers are delivered), nothing is measured.
void pausa(std::chrono::milliseconds cuanto) {
  const auto hasta = Reloj::now() + cuanto;
  while (Reloj::now() < hasta) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct Cifras {
  double mediana = 0, p99 = 0;
};
Cifras cifras(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  const std::size_t i99 = std::min(v.size() - 1, (v.size() * 99 + 99) / 100 - 1);
  return {v[v.size() / 2], v[i99]};
}

// One libcurl request timed from the call to the server's arrival; `curl` keeps its connection unless fresh.
double referencia(CURL* curl, const std::string& direccion, const std::string& cert, bool fresca) {
  curl_easy_setopt(curl, CURLOPT_URL, direccion.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, cert.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, R"({"efectoId":"bench"})");
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, fresca ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, fresca ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  llegada_ns = 0;
  const auto inicio = Reloj::now();
  curl_easy_perform(curl);
  return llegada_ns ? ms_desde(inicio) : 5000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 40;
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "bench_enlace: no X display\n");
    return 1;
  }
  const auto certificado = hacer_certificado("bench-enlace", "ec -pkeyopt ec_paramgen_curve:prime256v1");
  if (!certificado) {
    std::fprintf(stderr, "bench_enlace: openssl failed\n");
    return 1;
  }
  httplib::SSLServer servidor(certificado->cert.c_str(), certificado->clave.c_str());
  servidor.set_tcp_nodelay(true);
  servidor.set_keep_alive_max_count(1000000);
  servidor.set_keep_alive_timeout(120);
  servidor.Post("/api/efectos/disparar", [](const httplib::Request&, httplib::Response& res) {
    llegada_ns = Reloj::now().time_since_epoch().count();
    g_main_context_wakeup(nullptr);
    res.status = 204;
  });
  servidor.Options(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  const int puerto = servidor.bind_to_any_port("127.0.0.1");
  std::thread hilo([&] { servidor.listen_after_bind(); });
  while (!servidor.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  Display* d = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const auto ctrl = XKeysymToKeycode(d, XStringToKeysym("Control_L"));
  const auto alt = XKeysymToKeycode(d, XStringToKeysym("Alt_L"));
  const auto b = XKeysymToKeycode(d, XStringToKeysym("b"));

  std::printf("| one-way delay | client | presses | median ms | p99 ms | median RTTs over the link | p99 RTTs over the link |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  curl_global_init(CURL_GLOBAL_DEFAULT);
  for (const int retardo : {0, 25}) {
    prueba::ReleConRetardo rele(puerto, std::chrono::milliseconds(retardo));
    const std::string base = "https://127.0.0.1:" + std::to_string(rele.puerto());
    const auto entre = std::chrono::milliseconds(50 + 4 * retardo);
    std::vector<double> programa, caliente, fria;
    {
      AtajosReales atajos(certificado->cert);
      std::atomic<bool> contestada{false};
      atajos.al_emitir = [&](std::string_view) { contestada = true; g_main_context_wakeup(nullptr); };
      (void)atajos.servicio.iniciar([&](const Combinacion& c, EstadoDeTecla e) { al_pulsar(atajos.s, c, e); });
      (void)configurar_atajos(atajos.s, {{"Control+Alt+KeyB", "bench", "Bench"}}, "token", base);
      pausa(std::chrono::milliseconds(500 + 10 * retardo));  // the panel configures long before the first press
      for (int i = 0; i < presses; ++i) {
        llegada_ns = 0;
        contestada = false;
        XTestFakeKeyEvent(d, ctrl, True, 0);
        XTestFakeKeyEvent(d, alt, True, 0);
        XFlush(d);
        g_main_context_iteration(nullptr, FALSE);
        const auto inicio = Reloj::now();
        XTestFakeKeyEvent(d, b, True, 0);
        XFlush(d);
        esperar_llegada();
        programa.push_back(ms_desde(inicio));
        XTestFakeKeyEvent(d, b, False, 0);
        XTestFakeKeyEvent(d, alt, False, 0);
        XTestFakeKeyEvent(d, ctrl, False, 0);
        XFlush(d);
        while (!contestada) g_main_context_iteration(nullptr, TRUE);
        pausa(entre);
      }
      atajos.http.detener();
      (void)atajos.servicio.quitar_todos();
    }
    CURL* mantenida = curl_easy_init();
    referencia(mantenida, base + "/api/efectos/disparar", certificado->cert, false);  // its connection, opened once
    for (int i = 0; i < presses; ++i) {
      caliente.push_back(referencia(mantenida, base + "/api/efectos/disparar", certificado->cert, false));
      pausa(entre);
    }
    curl_easy_cleanup(mantenida);
    for (int i = 0; i < presses; ++i) {
      CURL* nueva = curl_easy_init();
      fria.push_back(referencia(nueva, base + "/api/efectos/disparar", certificado->cert, true));
      curl_easy_cleanup(nueva);
      pausa(entre);
    }
    for (const auto& [nombre, v] : {std::pair{"programa", programa}, std::pair{"caliente", caliente}, std::pair{"fria", fria}}) {
      const Cifras c = cifras(v);
      const double rtt = 2.0 * retardo;
      std::printf("| %d ms | %s | %zu | %.2f | %.2f | %s | %s |\n", retardo, nombre, v.size(), c.mediana, c.p99,
                  rtt > 0 ? std::to_string(c.mediana / rtt).substr(0, 4).c_str() : "—",
                  rtt > 0 ? std::to_string(c.p99 / rtt).substr(0, 4).c_str() : "—");
    }
    std::fflush(stdout);
  }
  servidor.stop();
  hilo.join();
  std::filesystem::remove_all(certificado->carpeta);
  return 0;
}
