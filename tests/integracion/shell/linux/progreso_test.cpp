// An event for one page: only the window and origin that sent the request get it, and only if it listens.
#include <gtest/gtest.h>

#include "apoyo/escena.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// Opens two windows on one shared page script, emits targeted progress events, and judges delivery
// from what the pages report back. Each page tags its reports with the `v` from its own query, so
// a report shows which window received the event. The order matters: both pages must be listening
// before anything is emitted, and both must report the closing broadcast before the reports are
// read.
TEST(EventosWebkit, UnEventoParaUnaPaginaNoLlegaALasDemas) {
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    const v = new URLSearchParams(location.search).get('v');
    await brevantix.listen('updater:progress', e => informar('progreso', { v, e }));
    await brevantix.listen('prueba:fin', () => informar('fin', { v }));
    await informar('escuchando', { v });
  )JS"));
  auto estado = escena.correr([&] {
    for (const std::string v : {"main", "salida"}) ASSERT_TRUE(escena.abrir(v, std::string(pagina_propia) + "?v=" + v));
    // An event emitted before a page's `listen` has resolved could be missed, so both pages must
    // first report that they are listening.
    for (const std::string v : {"main", "salida"}) {
      ASSERT_TRUE(escena.esperar("prueba.escuchando", [&](const Informe& i) { return i.argumentos["v"] == v; })) << v;
    }
    const Remitente main{"main", "brevantix://localhost"};
    escena.shell().emitir_a(main, "updater:progress", {{"event", "Started"}, {"contentLength", 10}});
    escena.shell().emitir_a(main, "updater:progress", {{"event", "Progress"}, {"chunkLength", 10}});
    // The same window under another origin, and a window that did not ask: nothing.
    escena.shell().emitir_a({"main", "https://127.0.0.1"}, "updater:progress", "otro origen");
    escena.shell().emitir_a({"tabla-mvps", "brevantix://localhost"}, "updater:progress", "sin ventana");
    // Sent to every window after the targeted events, as an end marker: a stray delivery would
    // have been reported ahead of it.
    escena.shell().emitir("prueba:fin", nullptr);
    ASSERT_TRUE(escena.esperar("prueba.fin", [](const Informe& i) { return i.argumentos["v"] == "main"; }));
    ASSERT_TRUE(escena.esperar("prueba.fin", [](const Informe& i) { return i.argumentos["v"] == "salida"; }));

    std::vector<Json> recibidos;
    // The list also holds the `escuchando` and `fin` reports, which are skipped.
    for (const auto& i : escena.informes()) {
      if (i.comando != "prueba.progreso") continue;
      EXPECT_EQ(i.argumentos["v"], "main");
      recibidos.push_back(i.argumentos["e"]["payload"]);
    }
    EXPECT_EQ(recibidos, (std::vector<Json>{{{"event", "Started"}, {"contentLength", 10}},
                                            {{"event", "Progress"}, {"chunkLength", 10}}}))
        << "in order, to the calling page only";
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
