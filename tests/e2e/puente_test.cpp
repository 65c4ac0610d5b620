// What a page gets from the bridge: replies, argument errors, refusals, events.
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

std::string acl(const std::string& comando) { return "Command " + comando + " not allowed by ACL"; }

// One step's expected outcome: a reply, an exact rejection text, or a rejection starting with a prefix.
struct Esperado {
  Esperado(json p, json o = nullptr, std::string e = "", bool pre = false)
      : paso(std::move(p)), ok(std::move(o)), error(std::move(e)), prefijo(pre) {}
  json paso;
  json ok;
  std::string error;
  bool prefijo;
};

void comprobar(const json& visto, const Esperado& e) {
  SCOPED_TRACE(e.paso.dump());
  ASSERT_TRUE(visto.is_object()) << "step not run";
  EXPECT_FALSE(visto.contains("colgado")) << "no reply";
  if (e.error.empty()) {
    EXPECT_FALSE(visto.contains("error")) << visto.dump();
    EXPECT_EQ(visto.value("ok", json()), e.ok) << visto.dump();
    return;
  }
  ASSERT_TRUE(visto.contains("error")) << visto.dump();
  EXPECT_EQ(visto.value("tipoError", ""), "string") << "a rejection is the failure text itself";
  const std::string texto = visto["error"];
  if (e.prefijo) {
    EXPECT_TRUE(texto.starts_with(e.error) && texto.size() > e.error.size()) << texto;
  } else {
    EXPECT_EQ(texto, e.error);
  }
}

void comprobar_todos(const json& r, const std::vector<Esperado>& esperados) {
  ASSERT_TRUE(r.is_object());
  for (std::size_t i = 0; i < esperados.size(); ++i) comprobar(paso(r, i), esperados[i]);
}

json pasos_de(const std::vector<Esperado>& esperados) {
  json pasos = json::array();
  for (const auto& e : esperados) pasos.push_back(e.paso);
  return pasos;
}

TEST_F(PruebaE2E, ElPanelLlamaComandosYRecibeRespuestasYErrores) {
  const std::vector<Esperado> casos = {
      {{{"invocar", "version_de_la_app"}}, "0.6.2"},
      {{{"invocar", "version_de_la_app"}, {"args", {{"extra", true}}}}, "0.6.2"},
      {{{"invocar", "app.version"}}, "0.6.2"},
      {{{"invocar", "app.name"}}, "Brevantix"},
      {{{"invocar", "guardar_clave"}, {"args", {{"email", nullptr}, {"clave", "x"}}}},
       nullptr, "invalid args `email` for command `guardar_clave`: ", true},
      {{{"invocar", "configurar_atajos"}, {"args", {{"lista", json::array()}, {"token", ""}}}},
       nullptr,
       "invalid args `baseUrl` for command `configurar_atajos`: command configurar_atajos missing required key baseUrl"},
      {{{"invocar", "VERSION_DE_LA_APP"}}, nullptr, acl("VERSION_DE_LA_APP")},
      {{{"invocar", "Version_de_la_app"}}, nullptr, acl("Version_de_la_app")},
      {{{"invocar", "window.setSize"}, {"args", {{"width", 10}, {"height", 10}}}}, nullptr, acl("window.setSize")},
      {{{"invocar", "plugin:foo"}}, nullptr, acl("plugin:foo")},
      {{{"invocar", "plugin:global-shortcut|register"}, {"args", {{"shortcut", "Control+KeyQ"}}}},
       nullptr, acl("plugin:global-shortcut|register")},
  };
  const auto id = guion(pasos_de(casos));
  arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["origen"], servidor().origen_panel());
  EXPECT_EQ(r["puente"], "object");
  comprobar_todos(r, casos);
}

TEST_F(PruebaE2E, UnEventoEmitidoLlegaAQuienEscuchaYDejaDeLlegarAlQuitarlo) {
  const json carga = {{"texto", "¡hola!"}, {"n", 7}, {"lista", {1, 2, 3}}};
  const auto id = guion({
      {{"escuchar", "demo:eco"}, {"como", "a"}},
      {{"escuchar", "demo:eco"}, {"como", "b"}},
      {{"invocar", "event.emit"}, {"args", {{"event", "demo:eco"}, {"payload", carga}}}},
      {{"esperar_evento", "demo:eco"}},
      {{"esperar_evento", "demo:eco"}},
      {{"dejar_de_escuchar", "a"}},
      {{"dejar_de_escuchar", "b"}},
      {{"invocar", "event.emit"}, {"args", {{"event", "demo:eco"}, {"payload", "otra vez"}}}},
      {{"esperar_evento", "demo:eco"}, {"ms", 1500}},
  });
  arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  for (std::size_t i : {0, 1}) EXPECT_EQ(paso(r, i).value("ok", json()), "function") << paso(r, i).dump();
  EXPECT_EQ(paso(r, 2).value("ok", json("sin respuesta")), nullptr) << paso(r, 2).dump();
  // Both listeners got it, once each, with the payload intact.
  ASSERT_EQ(r["eventos"].size(), 2u) << r["eventos"].dump();
  std::set<std::string> quienes;
  for (const auto& e : r["eventos"]) {
    EXPECT_EQ(e["event"], "demo:eco");
    EXPECT_EQ(e["payload"], carga);
    quienes.insert(e["como"].get<std::string>());
  }
  EXPECT_EQ(quienes, (std::set<std::string>{"a", "b"}));
  EXPECT_FALSE(paso(r, 5).contains("error")) << paso(r, 5).dump();
  EXPECT_EQ(paso(r, 8).value("error", ""), "sin evento") << "an unlistened handler was still called";
}

// Every command the demo panel offers answers, with its default arguments: a reply or the command's own
// failure text, never silence, a refusal or "not found". Background commands answer from their task.
TEST_F(PruebaE2E, CadaComandoDelPanelContesta) {
  const std::string o = servidor().origen_panel();
  const json pasos = {
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", {{{"atajo", "Control+Shift+KeyF"}, {"efectoId", "confeti"}, {"nombre", "Confeti"}}}},
                 {"token", std::string(demo::token_demo)}, {"baseUrl", o}}}},
      {{"invocar", "estado_de_atajos"}},
      {{"invocar", "guardar_clave"}, {"args", {{"email", "streamer@ejemplo.com"}, {"clave", "contraseña-de-prueba"}}}},
      {{"invocar", "leer_clave"}},
      {{"invocar", "olvidar_clave"}},
      {{"invocar", "guardar_en_descargas"}, {"args", {{"nombre", "informe-demo.csv"}, {"contenido", {97, 44, 98, 13, 10}}}}},
      {{"invocar", "id_del_equipo"}},
      {{"invocar", "datos_de_la_maquina"}},
      {{"invocar", "abrir_salida"}, {"args", {{"url", o + "/salida"}, {"siempreEncima", false}}}},
      {{"invocar", "estado_de_salida"}},
      {{"invocar", "salida_siempre_encima"}, {"args", {{"encima", true}}}},
      {{"invocar", "colocar_salida"}, {"args", {{"sitio", "abajo-derecha"}}}},
      {{"invocar", "salida_al_fondo"}, {"args", {{"fondo", true}}}},
      {{"invocar", "cerrar_salida"}},
      {{"invocar", "abrir_tabla_mvps"}, {"args", {{"token", "tabla-demo-0123456789abcdef"}}}},
      {{"invocar", "cerrar_tabla_mvps"}},
      {{"invocar", "abrir_ver_live"}, {"args", {{"token", "live-demo-0123456789abcdef"}, {"live", "individual"}}}},
      {{"invocar", "version_de_la_app"}},
  };
  const auto id = guion(pasos);
  arrancar(id);
  const json r = resultado(id, 0, 90s);
  ASSERT_TRUE(r.is_object());
  for (std::size_t i = 0; i < pasos.size(); ++i) {
    const json visto = paso(r, i);
    SCOPED_TRACE(pasos[i].dump());
    ASSERT_TRUE(visto.is_object());
    EXPECT_FALSE(visto.contains("colgado")) << visto.dump();
    EXPECT_TRUE(visto.contains("ok") || visto.value("tipoError", "") == "string") << visto.dump();
    const std::string error = visto.value("error", "");
    EXPECT_EQ(error.find("not allowed by ACL"), std::string::npos) << error;
    EXPECT_EQ(error.find("not found"), std::string::npos) << error;
    EXPECT_FALSE(error.starts_with("invalid args")) << error;
  }
}

// Pages the main window may show that must not reach the program: a plain-http page and a page on
// another port of the panel's host. The alternate panel origin is the control: it may.
struct Pagina {
  const char* nombre;
  std::string (demo::ServidorDemo::*origen)() const;
  bool permitida;
};

void PrintTo(const Pagina& p, std::ostream* os) { *os << p.nombre; }

class PaginaEnLaVentanaPrincipal : public PruebaE2E, public ::testing::WithParamInterface<Pagina> {};

TEST_P(PaginaEnLaVentanaPrincipal, SoloLosOrigenesDeConfianzaLlamanYEscuchan) {
  const Pagina& p = GetParam();
  const json pasos = {
      {{"invocar", "version_de_la_app"}},
      {{"invocar", "guardar_clave"}, {"args", {{"email", nullptr}, {"clave", "x"}}}},
      {{"invocar", "event.emit"}, {"args", {{"event", "demo:eco"}, {"payload", 1}}}},
      {{"escuchar", "demo:eco"}},
  };
  const auto destino = guion(pasos);
  const std::string origen = (servidor().*p.origen)();
  const auto inicio = guion({{{"navegar", origen + "/guion/" + destino}}});
  arrancar(inicio);
  const json r = resultado(destino);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["origen"], origen);
  if (p.permitida) {
    comprobar_todos(r, {{pasos[0], "0.6.2"},
                        {pasos[1], nullptr, "invalid args `email` for command `guardar_clave`: ", true},
                        {pasos[2], nullptr},
                        {pasos[3], "function"}});
  } else {
    comprobar_todos(r, {{pasos[0], nullptr, acl("version_de_la_app")},
                        {pasos[1], nullptr, acl("guardar_clave")},
                        {pasos[2], nullptr, acl("event.emit")}});
    const json escuchar = paso(r, 3);
    EXPECT_NE(escuchar.value("error", "").find("not allowed by ACL"), std::string::npos) << escuchar.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Origenes, PaginaEnLaVentanaPrincipal,
                         ::testing::Values(Pagina{"http", &demo::ServidorDemo::origen_http, false},
                                           Pagina{"otro_puerto", &demo::ServidorDemo::origen_otro_puerto, false},
                                           Pagina{"alterno", &demo::ServidorDemo::origen_alterno, true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
}  // namespace brevantix::e2e
