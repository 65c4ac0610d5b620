// The MVP table from the panel: a second call with another token shows the new page in the same window,
// restored from minimised, and closing works with and without a table open.
#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

constexpr const char* titulo_tabla = "Brevantix · Tabla de MVPs";
constexpr int pausa_ms = 5000;

std::vector<IdDeVentana> tablas(pid_t pid) {
  std::vector<IdDeVentana> lista;
  for (const IdDeVentana v : ventanas_del_proceso(pid, false)) {
    if (titulo_de(v) == titulo_tabla) lista.push_back(v);
  }
  return lista;
}

TEST_F(PruebaE2E, LaTablaDeMvpsSeReusaYSeCierra) {
  const std::string primero = "primer_token_de_la_tabla-01";
  const std::string segundo = "segundo_token_de_la_tabla-02";
  const auto id = guion({
      {{"invocar", "abrir_tabla_mvps"}, {"args", {{"token", primero}}}},  // 0
      {{"informar", true}},
      {{"pausa", pausa_ms}},
      {{"invocar", "abrir_tabla_mvps"}, {"args", {{"token", segundo}}}},  // 3
      {{"informar", true}},
      {{"pausa", pausa_ms}},
      {{"invocar", "cerrar_tabla_mvps"}},  // 6
      {{"informar", true}},
      {{"pausa", pausa_ms}},
      {{"invocar", "cerrar_tabla_mvps"}},  // 9
  });
  Proceso& programa = arrancar(id);
  const pid_t pid = programa.pid();
  auto visto = [&](const std::string& ruta) {
    return servidor().bitacora().esperar_visita(
        [&](const demo::Visita& v) { return v.metodo == "GET" && v.oyente == "panel" && v.ruta == ruta; }, 10s);
  };

  json r = resultado(id, 0);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(paso(r, 0).value("ok", json("sin respuesta")), nullptr) << paso(r, 0).dump();
  EXPECT_TRUE(visto("/mvps/" + primero).has_value());
  std::vector<IdDeVentana> abiertas;
  ASSERT_TRUE(esperar_que([&] { return (abiertas = tablas(pid)).size() == 1; }, 10s));
  const IdDeVentana tabla = abiertas[0];
  EXPECT_NE(ejecutar({"xprop", "-id", std::to_string(tabla), "_NET_WM_STATE"}).salida.find("_NET_WM_STATE_ABOVE"),
            std::string::npos)
      << "the table is not kept on top";
  // The user minimises it; the next call brings it back.
  ASSERT_TRUE(minimizar(tabla));
  ASSERT_TRUE(esperar_que([&] { return !es_visible(tabla); }, 3s));

  r = resultado(id, 1);
  EXPECT_EQ(paso(r, 3).value("ok", json("sin respuesta")), nullptr) << paso(r, 3).dump();
  EXPECT_TRUE(visto("/mvps/" + segundo).has_value()) << "the open table did not load the new page";
  EXPECT_EQ(tablas(pid), std::vector<IdDeVentana>{tabla}) << "a second table window appeared";
  EXPECT_TRUE(esperar_que([&] { return es_visible(tabla); }, 3s)) << "the table was not restored";

  r = resultado(id, 2);
  EXPECT_EQ(paso(r, 6).value("ok", json("sin respuesta")), nullptr) << paso(r, 6).dump();
  EXPECT_TRUE(esperar_que([&] { return tablas(pid).empty(); }, 5s)) << "the table is still open";

  r = resultado(id, 3);
  EXPECT_EQ(paso(r, 9).value("ok", json("sin respuesta")), nullptr) << paso(r, 9).dump();
  EXPECT_TRUE(r.value("terminado", false));
}

}  // namespace
}  // namespace brevantix::e2e
