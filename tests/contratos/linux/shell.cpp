// The GTK shell with real WebKitGTK windows under the test display, under the same contract as the double
// and the Win32 shell. Its pages are the program's own page, which listens to the events its address names
// and reports through the bridge what arrives.
#include <gtk/gtk.h>

#include <condition_variable>
#include <mutex>

#include "contratos/shell_contrato.hpp"
#include "plataforma/gtk/shell_gtk.hpp"

namespace brevantix::contrato {

// The page takes its event names from the `e` query parameter, as in
// `?e=contrato:uno,contrato:dos`; an empty list leaves nothing to listen to. Each `listen` is
// awaited before `prueba.escuchando` is sent, so that message means every listener is in place and
// an event emitted afterwards is not missed.
constexpr const char* pagina_que_escucha = R"(<!doctype html><html><head><meta charset="utf-8"></head><body><script>
(async () => {
  const eventos = (new URLSearchParams(location.search).get('e') || '').split(',').filter(e => e);
  for (const e of eventos) await brevantix.listen(e, ev => brevantix.invoke('prueba.oido', { e: ev }));
  await brevantix.invoke('prueba.escuchando', {});
})();
</script></body></html>)";

struct ShellGtk {
  static constexpr bool espera_al_crear = false;  // WebKitGTK makes a web view within the call

  ShellGtk() {
    AjustesDelShell a;
    a.nombre_de_la_app = "Brevantix";
    a.version_de_la_app = "0.0.0";
    a.pagina_de_carga = [] { return std::string(pagina_que_escucha); };
    a.politica_de_contenido = "default-src 'self' 'unsafe-inline'";
    real = std::make_unique<linux_gtk::ShellGtk>(std::move(a));
    auto iniciado = real->iniciar();
    EXPECT_TRUE(iniciado) << (iniciado ? "" : iniciado.error());
    // Commands starting with `event.` go to the shell's own handling; the rest are the page's
    // reports, recorded under the lock because `escuchando` may wait on another thread. The lock
    // is released before waking that waiter and answering the page.
    real->atender([this](Solicitud s, Responder r) {
      if (s.comando.starts_with("event.")) return real->comando_integrado(s, std::move(r));
      {
        std::lock_guard l(cerrojo_);
        if (s.comando == "prueba.escuchando") escuchan_.push_back(s.remitente.ventana);
        if (s.comando == "prueba.oido") {
          // Kept as the name, a space and the payload's JSON, the form the contract compares:
          // `contrato:dos` with payload 2 becomes "contrato:dos 2".
          const auto e = JsonOrdenado::parse(s.argumentos)["e"];
          oidos_[s.remitente.ventana].push_back(e["event"].get<std::string>() + " " + e["payload"].dump());
        }
      }
      cambio_.notify_all();
      r(JsonOrdenado(nullptr));
    });
  }

  Shell& shell() { return *real; }
  BucleDelShell& bucle() { return *real; }
  AjustesDeVentana ajustes(const std::string& etiqueta, const std::vector<std::string>& eventos) {
    AjustesDeVentana a;
    a.etiqueta = etiqueta;
    // `vistas` recognises a window by this exact title, so the two must change together.
    a.titulo = "Contrato " + etiqueta;
    a.tamano = {320, 240};
    a.enfocar_al_mostrar = false;
    std::string lista;
    for (const auto& e : eventos) lista += (lista.empty() ? "" : ",") + e;
    a.direccion = "brevantix://localhost/index.html?e=" + lista;
    return a;
  }
  void escuchando(const std::string& etiqueta) {
    std::unique_lock l(cerrojo_);
    // The predicate is checked before waiting, so a page that reported earlier is found at once.
    EXPECT_TRUE(cambio_.wait_for(l, 20s, [&] { return std::ranges::find(escuchan_, etiqueta) != escuchan_.end(); }))
        << etiqueta << "'s page never listened";
  }
  std::string origen() { return "brevantix://localhost"; }
  int vistas(const std::string& etiqueta) {
    int n = 0;
    // The list includes hidden toplevels. Only the list itself is freed here, as GTK keeps
    // ownership of the windows. One whose title has changed no longer counts.
    GList* ventanas = gtk_window_list_toplevels();
    for (GList* v = ventanas; v; v = v->next) {
      const char* titulo = gtk_window_get_title(GTK_WINDOW(v->data));
      if (titulo && titulo == "Contrato " + etiqueta) ++n;
    }
    g_list_free(ventanas);
    return n;
  }
  std::vector<std::string> oidos(const std::string& etiqueta) {
    std::lock_guard l(cerrojo_);
    // A label with no reports yet gives an empty vector.
    return oidos_[etiqueta];
  }
  // Creation does not wait here, so work queued from the UI thread runs once the creating call has
  // returned to the loop.
  void durante_la_creacion(std::function<void()> trabajo) { real->publicar(std::move(trabajo)); }

  std::unique_ptr<linux_gtk::ShellGtk> real;
  std::mutex cerrojo_;
  std::condition_variable cambio_;
  std::vector<std::string> escuchan_;
  std::map<std::string, std::vector<std::string>> oidos_;
};

using Shells = ::testing::Types<ShellGtk>;
INSTANTIATE_TYPED_TEST_SUITE_P(shell, ContratoDelShell, Shells);

}  // namespace brevantix::contrato
