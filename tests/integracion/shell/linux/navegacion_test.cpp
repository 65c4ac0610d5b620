// Where a remote page can take a window: not to the program's own pages, which may call every command, and
// not to local files.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "apoyo/escena.hpp"
#include "apoyo/servidor_de_paginas.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// The page reports itself, then goes where its query says.
constexpr const char* pagina_que_se_va = R"JS(
  const a = new URLSearchParams(location.search).get('a');
  await informar('cargada', { a });
  location = a;
)JS";

TEST(NavegacionWebkit, UnaPaginaRemotaNoLlegaALasPaginasPropiasNiAArchivos) {
  ServidorDePrueba servidor;
  servidor.pagina("/panel", pagina_de_prueba(pagina_que_se_va));
  servidor.redireccion("/redirige", "brevantix://localhost/index.html");
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba("await informar('propia', { href: location.href });"));
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"main", "brevantix://localhost/"},
      {"salida", "BREVANTIX://localhost/index.html"},
      {"tabla-mvps", "file:///etc/hostname"},
  };
  auto estado = escena.correr([&] {
    std::vector<std::pair<std::shared_ptr<Ventana>, std::string>> abiertas;
    for (const auto& [etiqueta, destino] : casos) {
      const std::string panel = servidor.origen() + "/panel?a=" + destino;
      abiertas.emplace_back(escena.abrir(etiqueta, panel), panel);
      ASSERT_TRUE(abiertas.back().first);
    }
    for (const auto& [etiqueta, destino] : casos) {
      ASSERT_TRUE(escena.esperar("prueba.cargada", [&](const Informe& i) { return i.argumentos["a"] == destino; }))
          << destino;
    }
    // A server's redirect, from the first page the program opens in a window.
    auto redirigida = escena.abrir("ver-live", servidor.origen() + "/redirige");
    ASSERT_TRUE(redirigida);
    for (int i = 0; i < 400 && servidor.pedidas("/redirige") == 0; ++i) std::this_thread::sleep_for(50ms);
    ASSERT_GT(servidor.pedidas("/redirige"), 0);
    for (const auto& [ventana, panel] : abiertas) {
      EXPECT_EQ(ventana->direccion_actual(), panel) << ventana->etiqueta();
    }
    EXPECT_FALSE(redirigida->direccion_actual().value_or("").starts_with("brevantix:"));
    // The program's own load is not a remote page's: the same windows still reach the page. Each window
    // reports from it once; a page a remote one had opened would have reported from that window before.
    abiertas.emplace_back(redirigida, "");
    for (const auto& [ventana, panel] : abiertas) {
      ASSERT_TRUE(ventana->navegar(pagina_propia));
      const std::string etiqueta = ventana->etiqueta();
      EXPECT_TRUE(escena.esperar("prueba.propia", [&](const Informe& i) { return i.remitente.ventana == etiqueta; }))
          << etiqueta;
    }
    int propias = 0;
    for (const auto& i : escena.informes()) propias += i.comando == "prueba.propia";
    EXPECT_EQ(propias, static_cast<int>(abiertas.size())) << "a remote page opened the program's own page";
  });
  EXPECT_EQ(estado, 0);
}

// The main-frame loads of a window's web view that ended without a document, as WebKit reports them.
class CargasFallidas {
 public:
  // On the UI thread, for the window titled `titulo`.
  static std::shared_ptr<CargasFallidas> vigilar(Escena& escena, const std::string& titulo) {
    auto cargas = std::make_shared<CargasFallidas>();
    escena.shell().publicar([cargas, titulo] {
      GList* ventanas = gtk_window_list_toplevels();
      for (GList* v = ventanas; v; v = v->next) {
        const char* t = gtk_window_get_title(GTK_WINDOW(v->data));
        if (!t || titulo != t) continue;
        g_signal_connect_data(gtk_bin_get_child(GTK_BIN(v->data)), "load-failed",
                              G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError*, gpointer d) {
                                auto& c = **static_cast<std::shared_ptr<CargasFallidas>*>(d);
                                std::lock_guard bloqueo(c.mutex_);
                                c.uris_.push_back(uri ? uri : "");
                                c.cambio_.notify_all();
                                return FALSE;
                              }),
                              new std::shared_ptr<CargasFallidas>(cargas),
                              [](gpointer d, GClosure*) { delete static_cast<std::shared_ptr<CargasFallidas>*>(d); },
                              GConnectFlags{});
      }
      g_list_free(ventanas);
    });
    return cargas;
  }
  bool esperar(const std::string& uri) {
    std::unique_lock bloqueo(mutex_);
    return cambio_.wait_for(bloqueo, 20s, [&] { return std::ranges::find(uris_, uri) != uris_.end(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cambio_;
  std::vector<std::string> uris_;
};

// A frame of another origin of the panel's site may set `top.location` with no gesture (WebKit refuses it
// to frames of other sites): the main window stays on the panel. The panel itself may still go there.
TEST(NavegacionWebkit, UnMarcoDeOtroOrigenNoSeLlevaLaVentanaPrincipal) {
  ServidorDePrueba panel, otro;  // both on 127.0.0.1: one site, two origins
  const std::string intruso = otro.origen() + "/intruso";
  otro.pagina("/marco", "<!doctype html><script>let r = 'ok'; try { top.location = '" + intruso +
                            "'; } catch (e) { r = String(e); } parent.postMessage(r, '*');</script>");
  otro.pagina("/intruso", pagina_de_prueba("await informar('intruso', { href: location.href });"));
  otro.pagina("/visita", pagina_de_prueba("await informar('visitada', { href: location.href });"));
  otro.redireccion("/al-panel", panel.origen() + "/panel?f=vuelta");
  panel.pagina("/panel", pagina_de_prueba(R"JS(
    const fase = new URLSearchParams(location.search).get('f');
    if (fase === 'vuelta') { await informar('vuelta', {}); return; }
    if (fase === 'sola') { location = ')JS" + otro.origen() + R"JS(/visita'; return; }
    addEventListener('message', e => informar('intentado', { de: e.origin, r: e.data }));
    const marco = document.createElement('iframe');
    marco.src = ')JS" + otro.origen() + R"JS(/marco';
    document.body.appendChild(marco);
  )JS"));
  Escena escena;
  auto estado = escena.correr([&] {
    const std::string direccion = panel.origen() + "/panel";
    auto v = escena.abrir("main", direccion, [&](AjustesDeVentana& a) { a.origenes_de_confianza = {panel.origen()}; });
    ASSERT_TRUE(v);
    auto fallidas = CargasFallidas::vigilar(escena, "Prueba main");
    auto intento = escena.esperar("prueba.intentado");
    ASSERT_TRUE(intento);
    ASSERT_EQ(intento->argumentos["r"], "ok") << "the engine refused the frame itself";
    // The refused load ends without a document; allowed, it would have shown the frame's page instead.
    EXPECT_TRUE(fallidas->esperar(intruso));
    EXPECT_FALSE(escena.esperar("prueba.intruso", {}, 0ms));
    EXPECT_EQ(v->direccion_actual(), direccion);
    EXPECT_EQ(v->titulo(), "Prueba main");

    // A server's redirect back to the panel from another origin reaches a trusted document: allowed.
    ASSERT_TRUE(v->navegar(otro.origen() + "/al-panel"));
    EXPECT_TRUE(escena.esperar("prueba.vuelta"));
    // The panel's own navigation elsewhere names the panel as its referrer.
    ASSERT_TRUE(v->navegar(direccion + "?f=sola"));
    EXPECT_TRUE(escena.esperar("prueba.visitada"));
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
