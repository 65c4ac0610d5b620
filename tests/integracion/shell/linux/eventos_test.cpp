// Events reach every listening page of every window, from the program and from pages; pages that may not
// call commands cannot listen.
#include <gtest/gtest.h>

#include "apoyo/escena.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// Each page listens to three events and reports what arrives, labelled with the window it is in; on
// "prueba:dejar" it stops listening to "prueba:evento".
constexpr const char* pagina_que_escucha = R"JS(
  const v = new URLSearchParams(location.search).get('v');
  try {
    const dejar = await brevantix.listen('prueba:evento', e => informar('recibido', { v, e }));
    await brevantix.listen('prueba:dejar', async () => { await dejar(); await informar('dejado', { v }); });
    await brevantix.listen('prueba:fin', e => informar('fin', { v, e }));
    await informar('escuchando', { v });
  } catch (error) {
    await informar('rechazado', { v, error });
  }
)JS";

auto de(const std::string& ventana) {
  return [ventana](const Informe& i) { return i.argumentos.value("v", "") == ventana; };
}

TEST(EventosWebkit, LleganATodaPaginaQueEscuchaYSoloAEllas) {
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba(pagina_que_escucha));
  auto estado = escena.correr([&] {
    for (const std::string v : {"main", "salida", "tabla-mvps"}) {
      ASSERT_TRUE(escena.abrir(v, std::string(pagina_propia) + "?v=" + v));
    }
    ASSERT_TRUE(escena.esperar("prueba.escuchando", de("main")));
    ASSERT_TRUE(escena.esperar("prueba.escuchando", de("salida")));
    // A window outside the grant may not listen, even to a page of the program's own.
    auto rechazo = escena.esperar("prueba.rechazado", de("tabla-mvps"));
    ASSERT_TRUE(rechazo);
    EXPECT_EQ(rechazo->argumentos["error"], "Command event.listen not allowed by ACL");

    // From the program, to both pages, with the payload as sent.
    const Json carga = {{"n", 1}, {"texto", "ñandú"}};
    escena.shell().emitir("prueba:evento", carga);
    for (const std::string v : {"main", "salida"}) {
      auto r = escena.esperar("prueba.recibido", de(v));
      ASSERT_TRUE(r) << v;
      EXPECT_EQ(r->argumentos["e"], (Json{{"event", "prueba:evento"}, {"payload", carga}}));
    }

    // One page stops listening; events keep their order, so once "prueba:fin" has arrived an event
    // sent before it would have too.
    escena.shell().emitir("prueba:dejar", nullptr);
    ASSERT_TRUE(escena.esperar("prueba.dejado", de("salida")));
    ASSERT_TRUE(escena.esperar("prueba.dejado", de("main")));
    escena.shell().emitir("prueba:evento", 2);
    escena.shell().emitir("prueba:fin", nullptr);
    ASSERT_TRUE(escena.esperar("prueba.fin", de("main")));
    ASSERT_TRUE(escena.esperar("prueba.fin", de("salida")));
    EXPECT_FALSE(escena.esperar("prueba.recibido", [](const Informe& i) { return i.argumentos["e"]["payload"] == 2; }, 0ms));
    int recibidos = 0;
    for (const auto& i : escena.informes()) recibidos += i.comando == "prueba.recibido";
    EXPECT_EQ(recibidos, 2);
    EXPECT_FALSE(escena.esperar("prueba.recibido", de("tabla-mvps"), 0ms));
  });
  EXPECT_EQ(estado, 0);
}

// event.emit from a page reaches the pages of other windows; a new document in a window that listened
// is handed nothing until it listens itself.
TEST(EventosWebkit, UnaPaginaEmiteYOtraRecibe) {
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    const v = new URLSearchParams(location.search).get('v');
    if (v === 'salida') {
      await brevantix.listen('prueba:desde-pagina', e => informar('recibido', { v, e, texto: JSON.stringify(e.payload) }));
      await informar('escuchando', { v });
    } else {
      // Sees every event handed to this document, listened to or not.
      window.addEventListener('brevantix:evento', e => informar('crudo', { v, e: JSON.parse(e.detail) }));
      await brevantix.listen('prueba:empezar', async () => {
        await brevantix.invoke('event.emit', { event: 'prueba:desde-pagina', payload: [1, 'dos', { z: 1, a: { y: 2, b: 3 } }] });
      });
      await informar('escuchando', { v });
    }
  )JS"));
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", std::string(pagina_propia) + "?v=main"));
    auto salida = escena.abrir("salida", std::string(pagina_propia) + "?v=salida");
    ASSERT_TRUE(escena.esperar("prueba.escuchando", de("main")));
    ASSERT_TRUE(escena.esperar("prueba.escuchando", de("salida")));
    escena.shell().emitir("prueba:empezar", nullptr);
    auto r = escena.esperar("prueba.recibido", de("salida"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->argumentos["e"]["event"], "prueba:desde-pagina");
    // Delivered as sent: the members keep their order.
    EXPECT_EQ(r->argumentos["texto"], R"([1,"dos",{"z":1,"a":{"y":2,"b":3}}])");

    // After navigating, the old document's listeners are gone with it.
    ASSERT_TRUE(salida->navegar("about:blank"));
    for (int i = 0; i < 50 && salida->direccion_actual() != "about:blank"; ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(salida->navegar(std::string(pagina_propia) + "?v=otra"));
    ASSERT_TRUE(escena.esperar("prueba.escuchando", de("otra")));
    escena.shell().emitir("prueba:desde-pagina", "tarde");
    // The new document listens to "prueba:empezar": events keep their order, so once that one has been handed
    // to it an event sent before would have been too.
    escena.shell().emitir("prueba:empezar", nullptr);
    ASSERT_TRUE(escena.esperar("prueba.crudo", [](const Informe& i) {
      return i.argumentos.value("v", "") == "otra" && i.argumentos["e"]["event"] == "prueba:empezar";
    }));
    EXPECT_FALSE(escena.esperar("prueba.crudo", [](const Informe& i) { return i.argumentos["e"]["payload"] == "tarde"; }, 0ms));
  });
  EXPECT_EQ(estado, 0);
}

// A page left for another of the same origin and come back to with history.back() still gets the events
// it listens to, however the engine brings it back.
TEST(EventosWebkit, UnaPaginaALaQueSeVuelveSigueRecibiendo) {
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    const v = new URLSearchParams(location.search).get('v');
    if (v === 'b') {
      await informar('b');
      history.back();
    } else {
      window.addEventListener('pageshow', e => { if (e.persisted) informar('vuelta', { como: 'cache' }); });
      await brevantix.listen('prueba:evento', e => informar('recibido', { e }));
      if (sessionStorage.getItem('ida')) {
        await informar('vuelta', { como: 'recarga' });
      } else {
        sessionStorage.setItem('ida', '1');
        location = '?v=b';
      }
    }
  )JS"));
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", std::string(pagina_propia) + "?v=a"));
    ASSERT_TRUE(escena.esperar("prueba.b"));
    auto vuelta = escena.esperar("prueba.vuelta");
    ASSERT_TRUE(vuelta);
    escena.shell().emitir("prueba:evento", "de nuevo");
    auto r = escena.esperar("prueba.recibido");
    ASSERT_TRUE(r) << "back " << vuelta->argumentos.dump() << ", the page no longer gets its events";
    EXPECT_EQ(r->argumentos["e"]["payload"], "de nuevo");
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba

namespace brevantix::prueba {
namespace {

// A page asks for unbounded work: 100 000 listeners, then 100 000 events to itself at once. Past the limits
// the calls fail with the shell's texts; the window lives on and still answers.
TEST(EventosWebkit, RafagasDeEscuchasYEmisionesTerminanEnFallosClarosYLaVentanaSigue) {
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    const cuenta = async (llamadas) => {
      const r = await Promise.allSettled(llamadas);
      const errores = [...new Set(r.filter(x => x.status === 'rejected').map(x => String(x.reason)))];
      return { bien: r.filter(x => x.status === 'fulfilled').length, errores };
    };
    await brevantix.listen('prueba:rafaga', () => {});
    const escuchas = await cuenta(Array.from({ length: 100000 }, () => brevantix.invoke('event.listen', { event: 'prueba:nada' })));
    const emisiones = await cuenta(Array.from({ length: 100000 }, (_, i) => brevantix.invoke('event.emit', { event: 'prueba:rafaga', payload: i })));
    const version = await brevantix.invoke('app.version');
    await informar('hecho', { escuchas, emisiones, version });
  )JS"));
  auto estado = escena.correr([&] {
    auto v = escena.abrir("main", pagina_propia);
    ASSERT_TRUE(v);
    auto r = escena.esperar("prueba.hecho", {}, 300s);
    ASSERT_TRUE(r);
    const Json& a = r->argumentos;
    EXPECT_EQ(a["escuchas"]["bien"], 999);  // one was taken before
    EXPECT_EQ(a["escuchas"]["errores"], Json::array({"too many event listeners: a page may listen at most 1000 times"}));
    EXPECT_GE(a["emisiones"]["bien"], 1000);
    for (const auto& e : a["emisiones"]["errores"]) {
      EXPECT_EQ(e, "event prueba:rafaga was not delivered to window main: 1000 events are already waiting for its page");
    }
    EXPECT_EQ(a["version"], "0.6.2");
    EXPECT_EQ(v->titulo(), "Prueba main");
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
