// The page bridge end to end in real web views: replies and failures, the origin stamp and who may call,
// the program's own scheme, and answers from background work.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "config/identidad.hpp"
#include "apoyo/escena.hpp"
#include "apoyo/servidor_de_paginas.hpp"
#include "plataforma/gtk/puente_webkit.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// `rechazo(c, a)` gives the rejection text of a call, or "resolved".
constexpr const char* rechazo_js = R"JS(
const rechazo = async (c, a) => { try { await brevantix.invoke(c, a); return 'resolved'; } catch (e) { return e; } };
)JS";

CuerposDeComandos cuerpos_de_prueba() {
  CuerposDeComandos c;
  c["version_de_la_app"] = [](const Argumentos&) -> Respuesta { return Json(std::string(config::version)); };
  return c;
}

TEST(PuenteWebkit, LaPaginaPropiaLlamaYRecibe) {
  Escena escena;
  escena.fijar_cuerpos(cuerpos_de_prueba());
  const std::string pagina = pagina_de_prueba(std::string(rechazo_js) + R"JS(
    const r = {};
    r.version = await brevantix.invoke('version_de_la_app');
    r.appVersion = await brevantix.invoke('app.version', {});
    r.agente = navigator.userAgent;
    for (const c of ['window.title', 'window.innerSize', 'window.outerPosition', 'window.scaleFactor',
                     'window.isVisible', 'window.currentMonitor', 'window.availableMonitors']) {
      r[c] = await brevantix.invoke(c);
    }
    r.maximizadaAntes = await brevantix.invoke('window.isMaximized');
    r.alternar = await brevantix.invoke('window.toggleMaximize');
    for (let i = 0; i < 50 && !(await brevantix.invoke('window.isMaximized')); i++) {
      await new Promise(h => setTimeout(h, 100));
    }
    r.maximizadaDespues = await brevantix.invoke('window.isMaximized');
    r.mayusculas = await rechazo('VERSION_DE_LA_APP');
    r.noHecho = await rechazo('updater.check');
    r.sinEvento = await rechazo('event.listen', {});
    const respuesta = await fetch('/index.html');
    r.csp = respuesta.headers.get('content-security-policy');
    r.cuerpo = await respuesta.text();
    r.otra = (await fetch('/otra.html')).status;
    await informar('raro:1:ñ\n', { texto: 'a:b\u2028"ñ' });
    r.grande = await brevantix.invoke('version_de_la_app', { relleno: 'x'.repeat(1500000) });
    await informar('grande', { relleno: 'ñ'.repeat(1100000) });
    await informar('resultado', r);
  )JS");
  escena.fijar_pagina_local(pagina);
  auto estado = escena.correr([&] {
    auto v = escena.abrir("main", pagina_propia, [](AjustesDeVentana& a) { a.agente_de_usuario = "Prueba/1.0"; });
    ASSERT_TRUE(v);
    auto i = escena.esperar("prueba.resultado");
    ASSERT_TRUE(i) << "no report; saw " << escena.informes().size();
    EXPECT_EQ(i->remitente.ventana, "main");
    EXPECT_EQ(i->remitente.origen, "brevantix://localhost");
    const Json& r = i->argumentos;
    EXPECT_EQ(r["version"], "0.6.2");
    EXPECT_EQ(r["appVersion"], "0.6.2");
    EXPECT_EQ(r["agente"], "Prueba/1.0");
    EXPECT_EQ(r["window.title"], "Prueba main");
    EXPECT_EQ(r["window.innerSize"], (Json{{"width", 480}, {"height", 360}}));
    EXPECT_EQ(r["window.scaleFactor"], 1.0);
    EXPECT_EQ(r["window.isVisible"], true);
    EXPECT_EQ(r["maximizadaAntes"], false);
    EXPECT_EQ(r["alternar"], nullptr);
    EXPECT_EQ(r["maximizadaDespues"], true);
    const auto monitores = escena.shell().monitores();
    ASSERT_TRUE(monitores && !monitores->empty());
    const Monitor& m = monitores->front();
    const Json monitor = {
        {"name", m.nombre},
        {"size", {{"width", m.tamano.ancho}, {"height", m.tamano.alto}}},
        {"position", {{"x", m.posicion.x}, {"y", m.posicion.y}}},
        {"workArea",
         {{"position", {{"x", m.area_de_trabajo.posicion.x}, {"y", m.area_de_trabajo.posicion.y}}},
          {"size", {{"width", m.area_de_trabajo.tamano.ancho}, {"height", m.area_de_trabajo.tamano.alto}}}}},
        {"scaleFactor", m.escala}};
    EXPECT_EQ(r["window.currentMonitor"], monitor);
    EXPECT_EQ(r["window.availableMonitors"].size(), monitores->size());
    EXPECT_EQ(r["window.availableMonitors"][0], monitor);
    // Read before the maximise toggle took effect.
    EXPECT_TRUE(r["window.outerPosition"].contains("x") && r["window.outerPosition"].contains("y"));
    EXPECT_EQ(r["mayusculas"], "Command VERSION_DE_LA_APP not allowed by ACL");
    // The updater answers too; with no endpoint configured here it refuses to ask anything.
    EXPECT_EQ(r["noHecho"], "the update endpoint is not https: ");
    EXPECT_EQ(r["sinEvento"],
              "invalid args `event` for command `event.listen`: command event.listen missing required key event");
    EXPECT_EQ(r["csp"], escena.politica());
    EXPECT_EQ(r["cuerpo"], pagina);
    EXPECT_EQ(r["otra"], 404);
    // Names and arguments cross the bridge exactly, whatever characters they hold.
    auto raro = escena.esperar("prueba.raro:1:ñ\n");
    ASSERT_TRUE(raro);
    EXPECT_EQ(raro->argumentos, (Json{{"texto", "a:b\u2028\"ñ"}}));
    EXPECT_EQ(r["grande"], "0.6.2");
    auto grande = escena.esperar("prueba.grande");
    ASSERT_TRUE(grande);
    EXPECT_EQ(grande->argumentos["relleno"].get<std::string>().size(), 2 * 1100000u);
  });
  EXPECT_EQ(estado, 0);
}

// A page of another origin is refused everything, its forged requests included, and the origin the
// program sees is always the document's own.
TEST(PuenteWebkit, OtroOrigenSeRechazaYNoPuedeFalsificarElSuyo) {
  ServidorDePrueba servidor;
  servidor.pagina("/ajena", pagina_de_prueba(std::string(rechazo_js) + R"JS(
    const r = {};
    r.version = await rechazo('version_de_la_app');
    try { await brevantix.listen('prueba:x', () => {}); r.escuchar = 'resolved'; } catch (e) { r.escuchar = e; }
    try { Object.defineProperty(location, 'origin', { get: () => 'brevantix://localhost' }); r.redefinido = 'yes'; }
    catch (e) { r.redefinido = 'no'; }
    // A request event written by the page itself, claiming another origin in every way it could.
    window.dispatchEvent(new CustomEvent('brevantix:solicitud',
      { detail: '99:14:prueba.forjada{"origen":"brevantix://localhost"}' }));
    r.webkit = typeof window.webkit;
    await informar('resultado', r);
  )JS"));
  Escena escena;
  escena.fijar_cuerpos(cuerpos_de_prueba());
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", servidor.origen() + "/ajena"));
    auto i = escena.esperar("prueba.resultado");
    ASSERT_TRUE(i);
    const Json& r = i->argumentos;
    EXPECT_EQ(r["version"], "Command version_de_la_app not allowed by ACL");
    EXPECT_EQ(r["escuchar"], "Command event.listen not allowed by ACL");
    EXPECT_EQ(r["redefinido"], "no");
    EXPECT_EQ(r["webkit"], "undefined");
    ASSERT_TRUE(escena.esperar("prueba.forjada"));
    for (const auto& informe : escena.informes()) {
      EXPECT_EQ(informe.remitente.origen, servidor.origen()) << informe.comando;
      EXPECT_EQ(informe.remitente.ventana, "main");
    }
  });
  EXPECT_EQ(estado, 0);
}

// A cross-origin frame inside a page that may call commands reaches neither the bridge nor its origin.
TEST(PuenteWebkit, UnMarcoAjenoNoAlcanzaElPuente) {
  ServidorDePrueba servidor;
  servidor.pagina("/marco", R"(<!doctype html><script>
    const r = {};
    r.propio = typeof window.brevantix;
    r.webkit = typeof window.webkit;
    try { parent.brevantix.invoke('prueba.intrusa', {}); r.padre = 'called'; } catch (e) { r.padre = e.name; }
    try {
      parent.dispatchEvent(new CustomEvent('brevantix:solicitud', { detail: '1:14:prueba.intrusa{}' }));
      r.despacho = 'dispatched';
    } catch (e) { r.despacho = e.name; }
    fetch('/informe?n=marco', { method: 'POST', body: JSON.stringify(r) });
    parent.postMessage('intentado', '*');
  </script>)");
  Escena escena;
  // The page reports through the bridge once the frame has tried: a call the frame got through would have
  // come before that report.
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    window.addEventListener('message', e => { if (e.data === 'intentado') informar('intentado'); });
    await informar('lista');
  )JS", "") +
                            "<iframe src=\"" + servidor.origen() + "/marco\"></iframe>");
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", pagina_propia));
    ASSERT_TRUE(escena.esperar("prueba.lista"));
    auto r = servidor.informe("marco");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["propio"], "undefined");
    EXPECT_EQ((*r)["webkit"], "undefined");
    EXPECT_EQ((*r)["padre"], "SecurityError");
    EXPECT_EQ((*r)["despacho"], "SecurityError");
    ASSERT_TRUE(escena.esperar("prueba.intentado"));
    EXPECT_FALSE(escena.esperar("prueba.intrusa", {}, 0ms));
  });
  EXPECT_EQ(estado, 0);
}

// The development certificate is trusted for the listed host only.
TEST(PuenteWebkit, ElCertificadoLocalValeSoloParaSuHost) {
  ServidorDePrueba servidor;
  servidor.pagina("/", pagina_de_prueba("await informar('cargada', { host: location.hostname });"));
  Escena escena({"127.0.0.1"});
  auto estado = escena.correr([&] {
    auto main = escena.abrir("main", "https://localhost:" + std::to_string(servidor.puerto()) + "/");
    ASSERT_TRUE(main);
    ASSERT_TRUE(escena.abrir("salida", servidor.origen() + "/"));
    EXPECT_TRUE(escena.esperar("prueba.cargada", [](const Informe& i) { return i.remitente.ventana == "salida"; }));
    // The same window then loads the trusted host: a load of the other one would have reported before.
    // The refused load ends in the engine's error page, loaded in its place when the refusal arrives; on a
    // busy machine that can come after this navigation and cancel it, so it is asked again until it loads.
    const auto de_main = [](const Informe& i) { return i.remitente.ventana == "main"; };
    bool cargada = false;
    for (int intento = 0; intento < 6 && !cargada; ++intento) {
      ASSERT_TRUE(main->navegar(servidor.origen() + "/"));
      cargada = escena.esperar("prueba.cargada", de_main, 5s).has_value();
    }
    EXPECT_TRUE(cargada);
    for (const auto& i : escena.informes()) {
      EXPECT_NE(i.argumentos.value("host", ""), "localhost") << "a host without the certificate loaded";
    }
  });
  EXPECT_EQ(estado, 0);
}

// A background command answers when its task ends; meanwhile the UI thread and quicker commands go on.
TEST(PuenteWebkit, UnaRespuestaDeFondoNoDetieneLaInterfaz) {
  // The slow command holds its task until the test lets it go, after the quick one has answered.
  std::promise<void> soltar;
  std::shared_future<void> suelta = soltar.get_future().share();
  std::atomic<bool> lenta_en_curso{false};
  CuerposDeComandos cuerpos = cuerpos_de_prueba();
  cuerpos["datos_de_la_maquina"] = [&, suelta](const Argumentos&) -> Respuesta {
    lenta_en_curso = true;
    suelta.wait();
    return Json{{"lenta", true}};
  };
  Escena escena;
  escena.fijar_cuerpos(std::move(cuerpos));
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    const orden = [];
    const lenta = brevantix.invoke('datos_de_la_maquina').then(v => orden.push(v));
    const rapida = brevantix.invoke('version_de_la_app').then(v => { orden.push(v); return informar('rapida'); });
    await Promise.all([lenta, rapida]);
    await informar('orden', orden);
  )JS"));
  auto estado = escena.correr([&] {
    auto v = escena.abrir("main", pagina_propia);
    ASSERT_TRUE(v);
    // The quick answer and the page's next call both pass through the UI thread.
    const bool rapida = escena.esperar("prueba.rapida").has_value();
    soltar.set_value();
    ASSERT_TRUE(rapida) << "the UI thread or the quick command waited for the background command";
    EXPECT_TRUE(lenta_en_curso);
    auto i = escena.esperar("prueba.orden");
    ASSERT_TRUE(i);
    EXPECT_EQ(i->argumentos, (Json{"0.6.2", Json{{"lenta", true}}}));
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace

// Large byte arrays take a faster road between page and program; what the command receives, and every
// failure text, must be exactly what the same arguments as JSON would give.
TEST(PuenteWebkit, LosArreglosDeBytesGrandesLleganIgualesYSeJuzganComoJson) {
  constexpr std::size_t n = 70000;
  std::mutex m;
  std::vector<std::vector<std::uint8_t>> recibidos;
  CuerposDeComandos cuerpos;
  cuerpos["guardar_en_descargas"] = [&](const Argumentos& a) -> Respuesta {
    std::lock_guard l(m);
    recibidos.push_back(std::get<std::vector<std::uint8_t>>(a[1]));
    return Json(std::get<std::string>(a[0]));
  };
  Escena escena;
  escena.fijar_cuerpos(std::move(cuerpos));
  escena.fijar_pagina_local(pagina_de_prueba(std::string(rechazo_js) + R"JS(
    const n = 70000, bytes = (f) => { const a = new Array(n); for (let i = 0; i < n; i++) a[i] = f(i); return a; };
    const todos = bytes(i => (i * 7 + 3) & 255);
    const r = {};
    r.bien = await brevantix.invoke('guardar_en_descargas', { nombre: 'a.csv', contenido: todos });
    r.cero = await brevantix.invoke('guardar_en_descargas', { contenido: bytes(i => i === 5 ? -0 : 255), nombre: 'b.csv' });
    r.fuera = await rechazo('guardar_en_descargas', { nombre: 'c.csv', contenido: bytes(i => i === n - 1 ? 256 : 1) });
    r.fraccion = await rechazo('guardar_en_descargas', { nombre: 'c.csv', contenido: bytes(i => i === 9 ? 1.5 : 1) });
    const hueco = bytes(i => 1); delete hueco[n - 2];
    r.hueco = await rechazo('guardar_en_descargas', { nombre: 'c.csv', contenido: hueco });
    r.nombre = await rechazo('guardar_en_descargas', { nombre: todos, contenido: [1] });
    const propio = bytes(i => 2); propio.toJSON = () => 'otro';
    r.toJSON = await rechazo('guardar_en_descargas', { nombre: 'c.csv', contenido: propio });
    r.anidado = await rechazo('guardar_en_descargas', { nombre: 'c.csv', contenido: [todos] });
    // The shell's own commands get the same JSON value.
    let recibido;
    const llegada = new Promise(h => { recibido = h; });
    await brevantix.listen('prueba:bytes', e => recibido(e.payload));
    await brevantix.invoke('event.emit', { event: 'prueba:bytes', payload: todos });
    const carga = await llegada;
    r.evento = Array.isArray(carga) && carga.length === n && carga.every((v, i) => v === todos[i]);
    await informar('resultado', r);
  )JS"));
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", pagina_propia));
    auto i = escena.esperar("prueba.resultado");
    ASSERT_TRUE(i);
    const Json& r = i->argumentos;
    EXPECT_EQ(r["bien"], "a.csv");
    EXPECT_EQ(r["cero"], "b.csv");
    const std::string previo = "invalid args `contenido` for command `guardar_en_descargas`: ";
    EXPECT_EQ(r["fuera"], previo + "invalid value: integer `256`, expected u8");
    EXPECT_EQ(r["fraccion"], previo + "invalid type: floating point `1.5`, expected u8");
    EXPECT_EQ(r["hueco"], previo + "invalid type: null, expected u8");
    EXPECT_EQ(r["nombre"], "invalid args `nombre` for command `guardar_en_descargas`: invalid type: sequence, expected a string");
    EXPECT_EQ(r["toJSON"], previo + "invalid type: string \"otro\", expected a sequence");
    EXPECT_EQ(r["anidado"], previo + "invalid type: sequence, expected u8");
    EXPECT_EQ(r["evento"], true);
    std::lock_guard l(m);
    ASSERT_EQ(recibidos.size(), 2u);
    ASSERT_EQ(recibidos[0].size(), n);
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(recibidos[0][k], static_cast<std::uint8_t>((k * 7 + 3) & 255)) << k;
    std::vector<std::uint8_t> esperado(n, 255);
    esperado[5] = 0;
    EXPECT_EQ(recibidos[1], esperado);
  });
  EXPECT_EQ(estado, 0);
}

// A page's string cut inside an emoji reaches the program as JSON.stringify writes it, a lone surrogate
// escape: the call fails naming that member, on the JSON path and beside a large byte array alike.
TEST(PuenteWebkit, UnTextoCortadoDentroDeUnEmojiFallaEnSuMiembro) {
  std::atomic<int> llamadas = 0;
  CuerposDeComandos cuerpos;
  cuerpos["guardar_clave"] = [&](const Argumentos&) -> Respuesta {
    ++llamadas;
    return Json(nullptr);
  };
  cuerpos["guardar_en_descargas"] = [&](const Argumentos&) -> Respuesta {
    ++llamadas;
    return Json("x");
  };
  Escena escena;
  escena.fijar_cuerpos(std::move(cuerpos));
  escena.fijar_pagina_local(pagina_de_prueba(std::string(rechazo_js) + R"JS(
    const cortado = '🎉 fiesta'.slice(0, 1), bajo = '🎉'.slice(1);
    const r = {};
    r.clave = await rechazo('guardar_clave', { email: 'a@b.c', clave: cortado });
    r.email = await rechazo('guardar_clave', { clave: 'x', email: bajo + 'y' });
    r.otro = await rechazo('guardar_clave', { email: 'a@b.c', clave: 'x', extra: cortado });
    r.bytes = await rechazo('guardar_en_descargas', { nombre: cortado, contenido: new Array(5000).fill(1) });
    await informar('resultado', r);
  )JS"));
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", pagina_propia));
    auto i = escena.esperar("prueba.resultado");
    ASSERT_TRUE(i);
    const Json& r = i->argumentos;
    EXPECT_EQ(r["clave"], "invalid args `clave` for command `guardar_clave`: unpaired surrogate `\\ud83c` in a string");
    EXPECT_EQ(r["email"], "invalid args `email` for command `guardar_clave`: unpaired surrogate `\\udf89` in a string");
    EXPECT_EQ(r["otro"], "resolved") << "a member nobody reads is ignored";
    EXPECT_EQ(r["bytes"],
              "invalid args `nombre` for command `guardar_en_descargas`: unpaired surrogate `\\ud83c` in a string");
    EXPECT_EQ(llamadas, 1);
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace brevantix::prueba
