// The output window driven from the panel: a bad address closes the open window, then open, place, send
// to the back and back again, close; salida.json and the window as the desktop shows them after each
// step. Pages of the panel origin in the output window may call commands, pages of another origin not.
#include <fstream>
#include <sstream>

#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

// While the test looks at the desktop and the file, the page waits this long before its next step.
constexpr int pausa_ms = 5000;

std::string hex(IdDeVentana v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

std::string estado_wm(IdDeVentana v) { return ejecutar({"xprop", "-id", hex(v), "_NET_WM_STATE"}).salida; }
bool encima(IdDeVentana v) { return estado_wm(v).find("_NET_WM_STATE_ABOVE") != std::string::npos; }
bool al_fondo(IdDeVentana v) { return estado_wm(v).find("_NET_WM_STATE_BELOW") != std::string::npos; }

// Top-left corner and inner size, as xwininfo gives them for the (frameless) client window.
std::string geometria(IdDeVentana v) {
  const std::string info = ejecutar({"xwininfo", "-id", hex(v)}).salida;
  auto valor = [&](const std::string& clave) {
    const auto i = info.find(clave);
    if (i == std::string::npos) return std::string("?");
    std::istringstream s(info.substr(i + clave.size()));
    std::string n;
    s >> n;
    return n;
  };
  return valor("Absolute upper-left X:") + "," + valor("Absolute upper-left Y:") + " " + valor("Width:") + "x" +
         valor("Height:");
}

std::vector<IdDeVentana> ventanas_de_salida(pid_t pid) {
  std::vector<IdDeVentana> lista;
  for (const IdDeVentana v : ventanas_del_proceso(pid, true)) {
    if (titulo_de(v).starts_with("Brevantix Salida ")) lista.push_back(v);
  }
  return lista;
}

class Salida : public PruebaE2E {
 protected:
  std::optional<std::string> archivo() {
    std::ifstream f(carpeta_ / "XDG_DATA_HOME" / "com.quorvant.brevantix" / "salida.json", std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string recordado(const char* sitio, const char* fondo) {
    return std::string("{\n  \"sitio\": ") + sitio + ",\n  \"al_fondo\": " + fondo + "\n}";
  }
};

TEST_F(Salida, AbrirColocarApilarYCerrarDesdeElPanel) {
  const std::string url = servidor().origen_panel() + "/salida";
  auto y_mirar = [](json paso) { return json::array({std::move(paso), {{"informar", true}}, {{"pausa", pausa_ms}}}); };
  json pasos = json::array();
  auto agregar = [&](json paso) {
    for (auto& p : y_mirar(std::move(paso))) pasos.push_back(p);
  };
  agregar({{"invocar", "abrir_salida"}, {"args", {{"url", url}, {"siempreEncima", true}}}});           // 0
  agregar({{"invocar", "abrir_salida"}, {"args", {{"url", "salida sin esquema"}, {"siempreEncima", true}}}});  // 3
  pasos.push_back({{"invocar", "abrir_salida"}, {"args", {{"url", url}, {"siempreEncima", false}}}});  // 6
  agregar({{"invocar", "colocar_salida"}, {"args", {{"sitio", "abajo-derecha"}}}});                      // 7
  agregar({{"invocar", "salida_al_fondo"}, {"args", {{"fondo", true}}}});                                // 10
  agregar({{"invocar", "salida_al_fondo"}, {"args", {{"fondo", false}}}});                               // 13
  pasos.push_back({{"invocar", "cerrar_salida"}});                                                      // 16
  pasos.push_back({{"invocar", "estado_de_salida"}});                                                   // 17
  pasos.push_back({{"invocar", "salida_siempre_encima"}, {"args", {{"encima", true}}}});                // 18
  const auto id = guion(pasos);
  Proceso& programa = arrancar(id);
  const pid_t pid = programa.pid();

  // Opened on the 1920 × 1080 test screen: 540 × 960, kept on top, nothing remembered yet.
  json r = resultado(id, 0);
  ASSERT_TRUE(r.is_object());
  // The page sees the reply as a JavaScript value: the members are compared, not their order.
  EXPECT_EQ(paso(r, 0)["ok"],
            json::parse(R"({"abierta":true,"ancho":540,"alto":960,"escala":1.0,)"
                        R"("aviso":"Salida a 540×960: usa un monitor más alto para 1080p.","sitio":null,"al_fondo":false,"monitores":1})"))
      << paso(r, 0).dump();
  std::vector<IdDeVentana> abiertas;
  ASSERT_TRUE(esperar_que([&] { return (abiertas = ventanas_de_salida(pid)).size() == 1; }, 10s));
  EXPECT_EQ(titulo_de(abiertas[0]), "Brevantix Salida 540×960");
  EXPECT_TRUE(esperar_que([&] { return encima(abiertas[0]); }, 3s)) << estado_wm(abiertas[0]);
  EXPECT_FALSE(archivo().has_value());

  // A bad address: the open window closes, nothing opens.
  r = resultado(id, 1);
  EXPECT_EQ(paso(r, 3).value("error", ""), "La dirección de la salida no es válida.") << paso(r, 3).dump();
  EXPECT_TRUE(esperar_que([&] { return ventanas_de_salida(pid).empty(); }, 3s));
  EXPECT_FALSE(archivo().has_value());

  // Placed in the bottom-right corner, 12 pixels from the edges; only the place is remembered.
  r = resultado(id, 2);
  EXPECT_EQ(paso(r, 7)["ok"].value("sitio", json()), "abajo-derecha") << paso(r, 7).dump();
  EXPECT_EQ(archivo(), recordado("\"abajo-derecha\"", "null"));
  ASSERT_TRUE(esperar_que([&] { return (abiertas = ventanas_de_salida(pid)).size() == 1; }, 3s));
  EXPECT_TRUE(esperar_que([&] { return geometria(abiertas[0]) == "1368,108 540x960"; }, 3s)) << geometria(abiertas[0]);
  EXPECT_FALSE(encima(abiertas[0]));

  r = resultado(id, 3);
  EXPECT_EQ(paso(r, 10).value("ok", json("sin respuesta")), nullptr) << paso(r, 10).dump();
  EXPECT_EQ(archivo(), recordado("\"abajo-derecha\"", "true"));
  EXPECT_TRUE(esperar_que([&] { return al_fondo(abiertas[0]) && !encima(abiertas[0]); }, 3s)) << estado_wm(abiertas[0]);

  r = resultado(id, 4);
  EXPECT_EQ(paso(r, 13).value("ok", json("sin respuesta")), nullptr) << paso(r, 13).dump();
  EXPECT_EQ(archivo(), recordado("\"abajo-derecha\"", "false"));
  EXPECT_TRUE(esperar_que([&] { return !al_fondo(abiertas[0]) && !encima(abiertas[0]); }, 3s)) << estado_wm(abiertas[0]);

  // Closed: the closed state, then nothing to keep on top; the file stays.
  r = resultado(id, 5);
  const json cerrado = json::parse(
      R"({"abierta":false,"ancho":0,"alto":0,"escala":1.0,"aviso":null,"sitio":null,"al_fondo":false,"monitores":1})");
  EXPECT_EQ(paso(r, 16)["ok"], cerrado) << paso(r, 16).dump();
  EXPECT_EQ(paso(r, 17)["ok"], cerrado) << paso(r, 17).dump();
  EXPECT_EQ(paso(r, 18).value("error", ""), "La salida no está abierta.") << paso(r, 18).dump();
  EXPECT_TRUE(esperar_que([&] { return ventanas_de_salida(pid).empty(); }, 3s));
  EXPECT_EQ(archivo(), recordado("\"abajo-derecha\"", "false"));
}

TEST_F(Salida, SoloLasPaginasDelPanelLlamanDesdeLaSalida) {
  const auto propia = guion({{{"invocar", "estado_de_salida"}}});
  const auto ajena = guion({{{"invocar", "estado_de_salida"}}, {{"invocar", "version_de_la_app"}}});
  const auto id = guion({
      {{"invocar", "abrir_salida"},
       {"args", {{"url", servidor().origen_panel() + "/salida?guion=" + propia}, {"siempreEncima", false}}}},
      {{"pausa", 3000}},
      {{"invocar", "abrir_salida"},
       {"args", {{"url", servidor().origen_otro_puerto() + "/salida?guion=" + ajena}, {"siempreEncima", false}}}},
  });
  arrancar(id);
  const json r = resultado(id);
  ASSERT_TRUE(r.is_object());

  const json p = resultado(propia);
  ASSERT_TRUE(p.is_object());
  EXPECT_EQ(paso(p, 0)["ok"].value("abierta", false), true) << paso(p, 0).dump();

  const json a = resultado(ajena);
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a["origen"], servidor().origen_otro_puerto());
  EXPECT_EQ(paso(a, 0).value("error", ""), "Command estado_de_salida not allowed by ACL") << paso(a, 0).dump();
  EXPECT_EQ(paso(a, 1).value("error", ""), "Command version_de_la_app not allowed by ACL") << paso(a, 1).dump();
}

}  // namespace
}  // namespace brevantix::e2e
