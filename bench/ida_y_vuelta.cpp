// Page-to-program round trip of version_de_la_app through the whole bridge (main-world shim, isolated
// world, reply-capable message, access check, dispatcher), side by side in one run with the toolkit's
// floor: a bare reply-capable script message answered at once in the page's main world.
//
// Pages round the clock to a millisecond, so each call is timed natively: the page sends a call only once
// the previous one has resolved, so the time between two arrivals at the first native code is one round
// trip. Prints the median and 99th percentile of each path over all rounds, in milliseconds.
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "config/identidad.hpp"
#include "main/despachador.hpp"
#include "main/recepcion_de_solicitudes.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/gtk/shell_gtk.hpp"
#include "shell_de_bench.hpp"

using namespace brevantix;

namespace {

constexpr int calentamiento = 100;
constexpr int llamadas = 1000;
constexpr int rondas = 10;

// `n` sequential awaited calls after a warm-up, then `entregar()`.
std::string medidor(const std::string& llamar, const std::string& entregar) {
  return "<!doctype html><meta charset=utf-8><script>\n"
         "(async () => {\n"
         "  const llamar = " + llamar + ";\n"
         "  for (let i = 0; i < " + std::to_string(calentamiento + llamadas + 1) + "; i++) await llamar();\n"
         "  (" + entregar + ")();\n"
         "})();\n</script>";
}

// Arrival times of one round, in microseconds.
struct Tiempos {
  std::vector<double> ms;
  std::vector<gint64> llegadas;
  void llega() { llegadas.push_back(g_get_monotonic_time()); }
  std::vector<double> medianas;  // of each round, to show how steady the machine was
  void cerrar_ronda() {
    std::vector<double> ronda;
    for (std::size_t i = calentamiento + 1; i < llegadas.size(); ++i) ronda.push_back((llegadas[i] - llegadas[i - 1]) / 1000.0);
    llegadas.clear();
    ms.insert(ms.end(), ronda.begin(), ronda.end());
    std::sort(ronda.begin(), ronda.end());
    medianas.push_back(ronda[ronda.size() / 2]);
  }
  double percentil(double p) {
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * ms.size()))];
  }
};

// The floor: one web view, its own sandboxed context, a handler that answers with a string at once.
struct VistaDesnuda {
  GtkWidget* ventana;
  WebKitWebView* vista;
  Tiempos* tiempos;
  std::function<void()> al_terminar;
};

void cargar_desnuda(VistaDesnuda& d) {
  webkit_web_view_load_html(d.vista,
                            medidor("() => webkit.messageHandlers.eco.postMessage('x')",
                                    "() => webkit.messageHandlers.fin.postMessage('')")
                                .c_str(),
                            "https://piso.invalid/");
}

VistaDesnuda* crear_desnuda(Tiempos& tiempos) {
  auto* d = new VistaDesnuda{};
  d->tiempos = &tiempos;
  WebKitWebContext* contexto = webkit_web_context_new_ephemeral();
  webkit_web_context_set_sandbox_enabled(contexto, TRUE);
  WebKitUserContentManager* contenido = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(contenido, "eco", nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(contenido, "fin", nullptr);
  g_signal_connect(contenido, "script-message-with-reply-received::eco",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* v, WebKitScriptMessageReply* r, gpointer datos) {
                     static_cast<VistaDesnuda*>(datos)->tiempos->llega();
                     JSCValue* respuesta = jsc_value_new_string(jsc_value_get_context(v), "\"0.6.2\"");
                     webkit_script_message_reply_return_value(r, respuesta);
                     g_object_unref(respuesta);
                     return TRUE;
                   }),
                   d);
  g_signal_connect(contenido, "script-message-with-reply-received::fin",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer datos) {
                     static_cast<VistaDesnuda*>(datos)->al_terminar();
                     return FALSE;
                   }),
                   d);
  d->vista = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto, "user-content-manager", contenido, nullptr));
  g_object_unref(contenido);
  g_object_unref(contexto);
  d->ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(d->ventana), 480, 360);
  gtk_container_add(GTK_CONTAINER(d->ventana), GTK_WIDGET(d->vista));
  gtk_widget_show_all(d->ventana);
  return d;
}

}  // namespace

int main() {
  const std::string pagina = medidor("() => brevantix.invoke('version_de_la_app')",
                                     "() => brevantix.invoke('bench.fin')");
  auto propio = bench::shell_de_bench(pagina);
  if (!propio) return 1;
  linux_gtk::ShellGtk& shell = *propio;
  Tareas tareas(2, 1);
  CuerposDeComandos cuerpos;
  cuerpos["version_de_la_app"] = [](const Argumentos&) -> Respuesta { return JsonOrdenado(std::string(config::version)); };
  Despachador despachador(tareas, std::move(cuerpos));
  RecepcionDeSolicitudes recepcion(shell, despachador);

  Tiempos programa, piso;
  std::vector<double> en_el_programa;  // access check, dispatch and reply, per call
  int ronda = 0;
  VistaDesnuda* desnuda = nullptr;
  std::function<void()> siguiente;
  AjustesDeVentana ventana;
  ventana.etiqueta = "main";
  ventana.direccion = "brevantix://localhost/index.html";
  ventana.tamano = {480, 360};

  shell.atender([&](Solicitud s, Responder r) {
    if (s.comando == "bench.fin") {
      programa.cerrar_ronda();
      r(JsonOrdenado(nullptr));
      cargar_desnuda(*desnuda);  // the floor's turn
      return;
    }
    programa.llega();
    const gint64 antes = g_get_monotonic_time();
    recepcion.recibir(std::move(s), std::move(r));  // immediate: answered before it returns
    en_el_programa.push_back((g_get_monotonic_time() - antes) / 1000.0);
  });
  auto estado = shell.ejecutar([&]() -> Hecho {
    recepcion.abrir();
    desnuda = crear_desnuda(piso);
    desnuda->al_terminar = [&] {
      piso.cerrar_ronda();
      if (++ronda < rondas) {
        (void)shell.ventana("main")->navegar(ventana.direccion);  // next round: the program's turn
      } else {
        gtk_widget_destroy(desnuda->ventana);
        (void)shell.ventana("main")->cerrar();
      }
    };
    auto v = shell.crear_ventana(ventana);
    if (!v) return fallo(v.error());
    return {};
  });
  tareas.esperar();
  if (!estado) {
    std::fprintf(stderr, "%s\n", estado.error().c_str());
    return 1;
  }
  const double mp = programa.percentil(0.5), pp = piso.percentil(0.5);
  std::printf("calls per path: %zu (%d rounds of %d)\n", programa.ms.size(), rondas, llamadas);
  std::printf("bridge (version_de_la_app): median %.3f ms, p99 %.3f ms\n", mp, programa.percentil(0.99));
  std::printf("bare script message echo:   median %.3f ms, p99 %.3f ms\n", pp, piso.percentil(0.99));
  std::printf("median ratio: %.2f\n", mp / pp);
  std::sort(en_el_programa.begin(), en_el_programa.end());
  std::printf("of the bridge's round trip, in the program (access check, dispatcher, reply): median %.3f ms\n",
              en_el_programa[en_el_programa.size() / 2]);
  // On a shared machine the quietest round of each path says most about the code itself.
  const double qp = *std::min_element(programa.medianas.begin(), programa.medianas.end());
  const double qf = *std::min_element(piso.medianas.begin(), piso.medianas.end());
  std::printf("lowest round median: bridge %.3f ms, floor %.3f ms, ratio %.2f\n", qp, qf, qp / qf);
  std::printf("round medians, bridge / floor (ms):");
  for (std::size_t i = 0; i < programa.medianas.size(); ++i) std::printf(" %.3f/%.3f", programa.medianas[i], piso.medianas[i]);
  std::printf("\n");
  return 0;
}
