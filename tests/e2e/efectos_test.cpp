// A shortcut set from the panel fires its effect on the panel's server, with the panel's token, and the
// page hears how it went: fired, a failing status, stop-all, and a token the server refuses.
#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

json atajo(const char* combinacion, const char* efecto, const char* nombre) {
  return {{"atajo", combinacion}, {"efectoId", efecto}, {"nombre", nombre}};
}

TEST_F(PruebaE2E, UnAtajoPulsadoDisparaElEfectoEnElServidorYAvisaALaPagina) {
  const std::string base = servidor().origen_panel() + "//";
  const json lista = {atajo("Control+Shift+KeyF", "confeti", "Confeti"),
                      atajo("Control+Shift+KeyE", "estado-503", "Roto"),
                      atajo("Control+Shift+KeyD", "__detener_todo__", "Detener todo")};
  const auto id = guion({
      {{"escuchar", "atajo:disparado"}},
      {{"escuchar", "atajo:fallo"}},
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", lista}, {"token", std::string(demo::token_demo)}, {"baseUrl", base}}}},
      {{"informar", true}},
      {{"esperar_evento", "atajo:disparado"}, {"ms", 20000}},
      {{"esperar_evento", "atajo:fallo"}, {"ms", 20000}},
      {{"esperar_evento", "atajo:disparado"}, {"ms", 20000}},
      // The server refuses another token.
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", {lista[0]}}, {"token", "otro-token"}, {"baseUrl", base}}}},
      {{"informar", true}},
      {{"esperar_evento", "atajo:fallo"}, {"ms", 20000}},
  });
  arrancar(id);
  const json preparado = resultado(id, 0);
  ASSERT_TRUE(preparado.is_object());
  const json estado = paso(preparado, 2);
  ASSERT_TRUE(estado.contains("ok")) << estado.dump();
  ASSERT_EQ(estado["ok"]["puestos"].size(), 3u) << estado.dump();

  // One at a time, so the events arrive in this order.
  for (const char* teclas : {"ctrl+shift+f", "ctrl+shift+e", "ctrl+shift+d"}) {
    const std::size_t antes = servidor().bitacora().efectos().size();
    ASSERT_EQ(ejecutar({"xdotool", "key", teclas}).estado, 0);
    EXPECT_TRUE(esperar_que([&] { return servidor().bitacora().efectos().size() > antes; }, 10s)) << teclas;
  }

  const json r = resultado(id, 1);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(paso(r, 4).value("ok", json())["payload"], "Confeti") << paso(r, 4).dump();
  EXPECT_EQ(paso(r, 5).value("ok", json())["payload"], "«Roto»: el servidor contestó 503.") << paso(r, 5).dump();
  EXPECT_EQ(paso(r, 6).value("ok", json())["payload"], "Detener todo") << paso(r, 6).dump();
  ASSERT_EQ(paso(r, 7).value("ok", json())["puestos"].size(), 1u) << paso(r, 7).dump();

  ASSERT_EQ(ejecutar({"xdotool", "key", "ctrl+shift+f"}).estado, 0);
  const json rechazado = resultado(id, 2);
  ASSERT_TRUE(rechazado.is_object());
  EXPECT_EQ(paso(rechazado, 9).value("ok", json())["payload"], "«Confeti»: el servidor contestó 401.")
      << paso(rechazado, 9).dump();

  auto efectos = servidor().bitacora().efectos();
  ASSERT_EQ(efectos.size(), 4u);
  EXPECT_FALSE(efectos[3].autorizado);
  EXPECT_EQ(efectos[3].estado, 401);
  efectos.pop_back();
  EXPECT_EQ(efectos[0].tipo, "disparar");
  EXPECT_EQ(efectos[0].cuerpo, R"({"efectoId":"confeti"})");
  EXPECT_EQ(efectos[1].estado, 503);
  EXPECT_EQ(efectos[2].tipo, "detener");
  EXPECT_EQ(efectos[2].cuerpo, "{}");
  for (const auto& e : efectos) EXPECT_TRUE(e.autorizado) << e.tipo << " " << e.efecto_id;
}

}  // namespace
}  // namespace brevantix::e2e

namespace brevantix::e2e {
namespace {

TEST_F(PruebaE2E, TrasReiniciarLosAtajosGuardadosFuncionanAntesDeQueElPanelEnvieNada) {
  const auto configura = guion({
      {{"invocar", "configurar_atajos"},
       {"args",
        {{"lista", {{{"atajo", "Control+Alt+KeyR"}, {"efectoId", "reiniciado"}, {"nombre", "Tras reiniciar"}}}},
         {"token", std::string(demo::token_demo)},
         {"baseUrl", servidor().origen_panel()}}}},
      {{"informar", true}},
  });
  Proceso& primero = arrancar(configura);
  ASSERT_TRUE(resultado(configura).is_object());
  primero.terminar();
  ASSERT_TRUE(primero.esperar(10s).has_value());

  // The page of the second run calls nothing at all.
  const auto nada = guion({{{"informar", true}}});
  arrancar(nada);
  ASSERT_TRUE(resultado(nada).is_object());
  const std::size_t antes = servidor().bitacora().efectos().size();
  ASSERT_EQ(ejecutar({"xdotool", "key", "ctrl+alt+r"}).estado, 0);
  ASSERT_TRUE(esperar_que([&] { return servidor().bitacora().efectos().size() > antes; }, 10s));
  const auto efecto = servidor().bitacora().efectos().back();
  EXPECT_EQ(efecto.cuerpo, R"({"efectoId":"reiniciado"})");
  EXPECT_TRUE(efecto.autorizado) << "the token came back from the keyring";
}

}  // namespace
}  // namespace brevantix::e2e
