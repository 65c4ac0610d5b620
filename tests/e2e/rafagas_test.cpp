// Bursts a hostile or broken page can send within seconds: every call ends with a reply or a clear
// failure, none goes missing, and the program is still there to answer the next command.
#include "demo/carga.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

constexpr int limite_ms = 60000;

struct Rafaga {
  json comandos;
  int total;
  bool con_eco = false;  // the page listens to the events it emits
};

class Rafagas : public PruebaE2E {
 protected:
  void lanzar(const Rafaga& r) {
    json carga = {{"por_segundo", 0}, {"total", r.total}, {"comandos", r.comandos}, {"limite_ms", limite_ms}};
    if (r.con_eco) carga["eco"] = std::string(demo::evento_eco);
    const auto id = guion({{{"carga", carga}}, {{"invocar", "version_de_la_app"}}});
    Proceso& programa = arrancar(id);
    const json informe = resultado(id, 0, std::chrono::milliseconds(limite_ms) + 60s);
    ASSERT_TRUE(informe.is_object()) << "the program is gone";
    const json cuenta = paso(informe, 0).value("ok", json());
    ASSERT_TRUE(cuenta.is_object()) << paso(informe, 0).dump();
    SCOPED_TRACE("errors: " + cuenta["errores"].dump());
    const int enviadas = cuenta["enviadas"];
    EXPECT_GE(enviadas, r.total);
    EXPECT_EQ(cuenta["faltan"], 0) << "calls never answered";
    EXPECT_EQ(cuenta["tras_limite"], 0);
    EXPECT_EQ(cuenta["respondidas"].get<int>() + cuenta["fallidas"].get<int>(), enviadas);
    // The barrier: a command after the burst still answers, and the process did not end.
    EXPECT_EQ(paso(informe, 1).value("ok", json()), "0.6.2") << paso(informe, 1).dump();
    EXPECT_TRUE(programa.vivo()) << "status " << programa.esperar(0ms).value_or(-1);
  }
};

TEST_F(Rafagas, ConfigurarAtajosConDiezMilEntradas) {
  static constexpr const char* modificadores[] = {"Control", "Shift", "Alt", "Super"};
  std::vector<std::string> teclas;
  for (char c = 'A'; c <= 'Z'; ++c) teclas.push_back(std::string("Key") + c);
  for (char c = '0'; c <= '9'; ++c) teclas.push_back(std::string("Digit") + c);
  for (int f = 1; f <= 12; ++f) teclas.push_back("F" + std::to_string(f));
  json lista = json::array();
  for (int i = 0; i < 10000; ++i) {
    std::string atajo;
    const int mascara = 1 + (i / static_cast<int>(teclas.size())) % 15;
    for (int m = 0; m < 4; ++m) {
      if (mascara & (1 << m)) atajo += std::string(modificadores[m]) + "+";
    }
    atajo += teclas[i % teclas.size()];
    lista.push_back({{"atajo", atajo}, {"efectoId", "rafaga-" + std::to_string(i)}, {"nombre", "Ráfaga " + std::to_string(i)}});
  }
  lanzar({json::array({{{"invocar", "configurar_atajos"},
                        {"args", {{"lista", lista}, {"token", std::string(demo::token_demo)},
                                  {"baseUrl", servidor().origen_panel()}}}}}),
          5});
}

TEST_F(Rafagas, CienMilEscuchas) {
  lanzar({json::array({{{"invocar", "event.listen"}, {"args", {{"event", "rafaga:oyentes"}}}}}), 100000});
}

TEST_F(Rafagas, CienMilEmisiones) {
  lanzar({json::array({{{"invocar", "event.emit"}, {"args", {{"event", std::string(demo::evento_eco)}, {"payload", {{"n", 1}}}}}}}),
          100000, true});
}

TEST_F(Rafagas, MilComandosMezcladosALaVez) {
  const std::string origen = servidor().origen_panel();
  json mezcla = demo::mezcla_de_comandos(origen);
  // The window commands too, opening and closing under one another.
  for (json c : {json{{"invocar", "abrir_salida"}, {"args", {{"url", origen + "/salida"}, {"siempreEncima", true}}}},
                 json{{"invocar", "colocar_salida"}, {"args", {{"sitio", "centro"}}}},
                 json{{"invocar", "cerrar_salida"}},
                 json{{"invocar", "abrir_tabla_mvps"}, {"args", {{"token", "tabla-rafaga-0123456789abcdef"}}}},
                 json{{"invocar", "cerrar_tabla_mvps"}}}) {
    mezcla.push_back(std::move(c));
  }
  lanzar({mezcla, 1000, true});
}

}  // namespace
}  // namespace brevantix::e2e
