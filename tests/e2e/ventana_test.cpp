// The program as the desktop sees it: the main window, its user agent, one copy per user, and when it
// ends.
#include <thread>

#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

std::size_t visitas_de_la_raiz(demo::ServidorDemo& s) {
  std::size_t n = 0;
  for (const auto& v : s.bitacora().visitas()) {
    if (v.metodo == "GET" && v.oyente == "panel" && v.ruta == "/") ++n;
  }
  return n;
}

TEST_F(PruebaE2E, LaVentanaPrincipalLlevaElTituloYElAgenteDelPrograma) {
  const auto id = guion({{{"invocar", "version_de_la_app"}}});
  Proceso& programa = arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["userAgent"], agente_escritorio);
  EXPECT_EQ(r["direccion"], servidor().origen_panel() + "/");

  // What the server saw on the request for the panel page itself.
  const auto visita = servidor().bitacora().esperar_visita(
      [](const demo::Visita& v) { return v.ruta == "/" && v.metodo == "GET"; }, 0ms);
  ASSERT_TRUE(visita.has_value());
  EXPECT_EQ(visita->agente, agente_escritorio);
  EXPECT_EQ(r["agenteVisto"], agente_escritorio);
  EXPECT_EQ(visita->host, "127.0.0.1:" + std::to_string(servidor().puerto()));

  const auto ventana = esperar_ventana(programa.pid(), titulo_principal, 20s);
  ASSERT_TRUE(ventana.has_value()) << "no mapped window titled \"" << titulo_principal << "\"";
  // The menu entry's StartupWMClass, and the icon compiled in (no icon theme here has the program's).
  EXPECT_EQ(clase_de(*ventana), "com.quorvant.brevantix");
  EXPECT_EQ(iconos_de(*ventana), (std::vector<int>{32, 128, 256}));
}

// With a session bus the copies meet there; without one, through a lock file and a socket.
class SegundoArranque : public PruebaE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(SegundoArranque, CedeElPasoALaCopiaEnMarcha) {
  if (!GetParam()) entorno_extra_.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (carpeta_ / "sin-bus").string());
  // The running copy has a shortcut configuration, saved in atajos.json: a second copy that went on
  // starting would restore it (and say so on its output) and register it.
  const json lista = {{{"atajo", "Control+Shift+KeyF"}, {"efectoId", "confeti"}, {"nombre", "Confeti"}}};
  const auto id = guion({{{"invocar", "configurar_atajos"},
                          {"args", {{"lista", lista}, {"token", std::string(demo::token_demo)},
                                    {"baseUrl", servidor().origen_panel()}}}}});
  Proceso& primera = arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  ASSERT_EQ(paso(r, 0).value("ok", json())["puestos"].size(), 1u) << paso(r, 0).dump();
  const auto ventana = esperar_ventana(primera.pid(), titulo_principal, 20s);
  ASSERT_TRUE(ventana.has_value());
  ASSERT_TRUE(minimizar(*ventana));
  ASSERT_TRUE(esperar_que([&] { return !es_visible(*ventana); }, 5s)) << "the window manager did not minimise it";
  const std::size_t cargas = visitas_de_la_raiz(servidor());

  Proceso& segunda = arrancar_otra_copia();
  const auto estado = segunda.esperar(20s);
  ASSERT_TRUE(estado.has_value()) << "the second copy did not end";
  EXPECT_EQ(*estado, 0);
  EXPECT_TRUE(esperar_que([&] { return es_visible(*ventana); }, 5s)) << "the running main window was not restored";
  EXPECT_TRUE(primera.vivo());

  // The second copy registered nothing: it restored no shortcut (that would be logged), opened no page
  // and no window.
  EXPECT_EQ(segunda.salida(), "");
  EXPECT_EQ(visitas_de_la_raiz(servidor()), cargas);
  EXPECT_TRUE(ventanas_del_proceso(segunda.pid(), false).empty());
  EXPECT_EQ(servidor().guiones().resultados(id).size(), 1u) << "the panel page ran again";

  // The running copy's shortcut still fires, once per press: the second press comes after whatever the
  // first one caused.
  ASSERT_EQ(ejecutar({"xdotool", "key", "ctrl+shift+f"}).estado, 0);
  EXPECT_TRUE(esperar_que([&] { return !servidor().bitacora().efectos().empty(); }, 20s));
  ASSERT_EQ(ejecutar({"xdotool", "key", "ctrl+shift+f"}).estado, 0);
  EXPECT_TRUE(esperar_que([&] { return servidor().bitacora().efectos().size() >= 2; }, 20s));
  EXPECT_EQ(servidor().bitacora().efectos().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Bus, SegundoArranque, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "con_bus_de_sesion" : "sin_bus_de_sesion"); });

TEST_F(PruebaE2E, TerminaConCeroAlCerrarseLaUltimaVentanaYNoAntes) {
  const auto id = guion({{{"invocar", "version_de_la_app"}}});
  Proceso& programa = arrancar(id);
  ASSERT_TRUE(resultado(id).is_object());
  const auto ventana = esperar_ventana(programa.pid(), titulo_principal, 20s);
  ASSERT_TRUE(ventana.has_value());
  // A later start is handed to the running copy, which must still be there to take it.
  const auto entregada = arrancar_otra_copia().esperar(20s);
  EXPECT_EQ(entregada, std::optional<int>(0)) << "the later copy was not handed over";
  EXPECT_TRUE(programa.vivo()) << "ended while its window was open";

  ASSERT_TRUE(cerrar(*ventana));
  const auto estado = programa.esperar(15s);
  ASSERT_TRUE(estado.has_value()) << "still running after its last window closed";
  EXPECT_EQ(*estado, 0);
}

TEST_F(PruebaE2E, LaSalidaLlamaConElAgentePorDefectoYElProgramaSigueHastaCerrarLaUltimaVentana) {
  const auto en_salida = guion({{{"invocar", "version_de_la_app"}}});
  const auto id = guion({{{"invocar", "abrir_salida"},
                          {"args", {{"url", servidor().origen_panel() + "/salida?guion=" + en_salida},
                                    {"siempreEncima", false}}}}});
  Proceso& programa = arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());
  ASSERT_EQ(paso(r, 0).value("ok", json())["abierta"], true) << paso(r, 0).dump();

  // A page of the panel in the output window may call commands, with WebKit's own user agent.
  const json s = resultado(en_salida);
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(paso(s, 0).value("ok", json()), "0.6.2") << paso(s, 0).dump();
  EXPECT_EQ(s["userAgent"].get<std::string>().find("BrevantixEscritorio"), std::string::npos) << s["userAgent"];
  EXPECT_EQ(s["agenteVisto"].get<std::string>().find("BrevantixEscritorio"), std::string::npos) << s["agenteVisto"];

  const auto principal = esperar_ventana(programa.pid(), titulo_principal, 20s);
  ASSERT_TRUE(principal.has_value());
  std::optional<IdDeVentana> salida;
  ASSERT_TRUE(esperar_que(
      [&] {
        for (const IdDeVentana v : ventanas_del_proceso(programa.pid(), true)) {
          if (titulo_de(v).starts_with("Brevantix Salida ")) salida = v;
        }
        return salida.has_value();
      },
      20s));

  ASSERT_TRUE(cerrar(*principal));
  ASSERT_TRUE(esperar_que([&] { return !es_visible(*principal); }, 20s)) << "the main window did not close";
  // A later start, once the main window is gone, is handed to the running copy, which must still be there.
  const auto entregada = arrancar_otra_copia().esperar(20s);
  EXPECT_EQ(entregada, std::optional<int>(0)) << "the later copy was not handed over";
  EXPECT_TRUE(programa.vivo()) << "ended while the output window was open";
  EXPECT_TRUE(es_visible(*salida));

  ASSERT_TRUE(cerrar(*salida));
  const auto estado = programa.esperar(15s);
  ASSERT_TRUE(estado.has_value()) << "still running after its last window closed";
  EXPECT_EQ(*estado, 0);
}

}  // namespace
}  // namespace brevantix::e2e
