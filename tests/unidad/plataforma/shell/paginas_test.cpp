// The page-facing half of the shell, over a recording engine: requests, built-ins, listeners and events.
#include "plataforma/shell/paginas.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "dobles/ventana_doble.hpp"

namespace brevantix {
namespace {

class MotorGrabador : public MotorDePaginas {
 public:
  std::vector<std::pair<std::string, std::string>> guiones;  // (window, script)
  std::map<std::string, std::shared_ptr<dobles::VentanaDoble>, std::less<>> ventanas;
  Resultado<std::vector<Monitor>> lista = std::vector<Monitor>{};

  bool retener = false;  // evaluations finish when the test says, as an engine's do later
  std::vector<std::function<void()>> en_vuelo;

  void evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) override {
    guiones.emplace_back(etiqueta, guion);
    if (retener) {
      en_vuelo.push_back(std::move(hecho));
    } else {
      hecho();
    }
  }
  void terminar_evaluaciones() {
    auto todas = std::move(en_vuelo);
    en_vuelo.clear();
    for (auto& h : todas) h();
  }
  std::shared_ptr<Ventana> ventana(std::string_view etiqueta) override {
    const auto it = ventanas.find(etiqueta);
    return it == ventanas.end() ? nullptr : it->second;
  }
  Resultado<std::vector<Monitor>> monitores() override { return lista; }
};

class Paginas : public ::testing::Test {
 protected:
  MotorGrabador motor;
  PuenteDePaginas puente{motor, "Brevantix", "0.6.2"};

  Respuesta integrado(const std::string& ventana, const std::string& origen, const std::string& comando,
                      const std::string& argumentos = "{}") {
    return puente.comando_integrado(Solicitud{comando, argumentos, Remitente{ventana, origen}});
  }
  std::uint64_t escuchar(const std::string& ventana, const std::string& origen, const std::string& evento) {
    auto r = integrado(ventana, origen, "event.listen", R"({"event":")" + evento + R"("})");
    EXPECT_TRUE(r) << r.error();
    return r ? r->get<std::uint64_t>() : 0;
  }
};

TEST_F(Paginas, SinManejadorTodoSeNiegaYConManejadorLlegaLaSolicitudEntera) {
  std::vector<Respuesta> respuestas;
  auto responder = [&](Respuesta r) { respuestas.push_back(std::move(r)); };
  puente.recibir("main", PeticionDePagina{"ver", "{}", "https://panel.example"}, responder);
  ASSERT_EQ(respuestas.size(), 1u);
  EXPECT_EQ(respuestas[0].error(), "Command ver not allowed by ACL");

  Solicitud recibida;
  puente.atender([&](Solicitud s, Responder r) {
    recibida = std::move(s);
    r(JsonOrdenado("hecho"));
  });
  puente.recibir("main", PeticionDePagina{"guardar", R"({"a":[]})", "https://panel.example", {Adjunto{"a", {1, 2}}}},
                 responder);
  ASSERT_EQ(respuestas.size(), 2u);
  EXPECT_EQ(*respuestas[1], "hecho");
  EXPECT_EQ(recibida.comando, "guardar");
  EXPECT_EQ(recibida.remitente.ventana, "main");
  EXPECT_EQ(recibida.remitente.origen, "https://panel.example");
  ASSERT_EQ(recibida.adjuntos.size(), 1u);
  EXPECT_EQ(recibida.adjuntos[0].bytes, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(Paginas, UnManejadorQueLanzaDaUnaSolaRespuestaDeErrorInterno) {
  std::vector<Respuesta> respuestas;
  puente.atender([](Solicitud, Responder) { throw std::runtime_error("roto"); });
  puente.recibir("main", PeticionDePagina{"ver", "{}", "https://panel.example"},
                 [&](Respuesta r) { respuestas.push_back(std::move(r)); });
  ASSERT_EQ(respuestas.size(), 1u);
  EXPECT_EQ(respuestas[0].error(), "error interno: roto");
}

TEST_F(Paginas, LosEventosLleganSoloADocumentosQueEscuchanYSeOlvidanConElDocumento) {
  escuchar("main", "https://panel.example", "tick");
  escuchar("salida", "brevantix://localhost", "otro");

  puente.emitir("tick", JsonOrdenado{{"n", 1}});
  ASSERT_EQ(motor.guiones.size(), 1u);
  EXPECT_EQ(motor.guiones[0].first, "main");
  // The script hands the event only to a document of an origin that asked for it.
  EXPECT_NE(motor.guiones[0].second.find(R"(const o = ["https://panel.example"];)"), std::string::npos);
  EXPECT_NE(motor.guiones[0].second.find(R"(\"payload\":{\"n\":1})"), std::string::npos);

  // To one page: only when that window's document of that origin still listens.
  puente.emitir_a(Remitente{"main", "https://otro.example"}, "tick", nullptr);
  puente.emitir_a(Remitente{"salida", "brevantix://localhost"}, "tick", nullptr);
  EXPECT_EQ(motor.guiones.size(), 1u);
  puente.emitir_a(Remitente{"main", "https://panel.example"}, "tick", nullptr);
  EXPECT_EQ(motor.guiones.size(), 2u);

  puente.olvidar_ventana("main");
  puente.emitir("tick", nullptr);
  EXPECT_EQ(motor.guiones.size(), 2u);
}

TEST_F(Paginas, DejarDeEscucharSoloDesdeLaVentanaQueEscucha) {
  const auto id = escuchar("main", "https://panel.example", "tick");
  const std::string dejar = R"({"event":"tick","id":)" + std::to_string(id) + "}";
  ASSERT_TRUE(integrado("salida", "https://panel.example", "event.unlisten", dejar));
  puente.emitir("tick", nullptr);
  EXPECT_EQ(motor.guiones.size(), 1u);
  ASSERT_TRUE(integrado("main", "https://panel.example", "event.unlisten", dejar));
  puente.emitir("tick", nullptr);
  EXPECT_EQ(motor.guiones.size(), 1u);

  EXPECT_EQ(integrado("main", "o", "event.unlisten", R"({"event":"tick","id":"1"})").error(),
            "invalid args `id` for command `event.unlisten`: invalid type: string \"1\", expected a listener id");
  EXPECT_EQ(integrado("main", "o", "event.listen", "{}").error(),
            "invalid args `event` for command `event.listen`: command event.listen missing required key event");
}

TEST_F(Paginas, ConsultasDeLaVentanaQueLlama) {
  auto v = std::make_shared<dobles::VentanaDoble>(dobles::con_etiqueta("main"));
  v->titulo_actual = "Brevantix";
  v->tamano = {1440, 900};
  v->posicion = {-10, 20};
  v->factor = 1.5;
  motor.ventanas["main"] = v;
  Monitor m{"DP-1", {2560, 1440}, {0, 0}, {{0, 0}, {2560, 1400}}, 1.5};
  motor.lista = std::vector<Monitor>{m};
  v->monitor = m;

  const std::string o = "https://panel.example";
  EXPECT_EQ(integrado("main", o, "app.name")->dump(), R"("Brevantix")");
  EXPECT_EQ(integrado("main", o, "app.version")->dump(), R"("0.6.2")");
  EXPECT_EQ(integrado("main", o, "window.title")->dump(), R"("Brevantix")");
  EXPECT_EQ(integrado("main", o, "window.innerSize")->dump(), R"({"width":1440,"height":900})");
  EXPECT_EQ(integrado("main", o, "window.outerPosition")->dump(), R"({"x":-10,"y":20})");
  EXPECT_EQ(integrado("main", o, "window.scaleFactor")->dump(), "1.5");
  EXPECT_EQ(integrado("main", o, "window.isVisible")->dump(), "true");
  EXPECT_EQ(integrado("main", o, "window.isMaximized")->dump(), "false");
  const std::string monitor =
      R"({"name":"DP-1","size":{"width":2560,"height":1440},"position":{"x":0,"y":0},)"
      R"("workArea":{"position":{"x":0,"y":0},"size":{"width":2560,"height":1400}},"scaleFactor":1.5})";
  EXPECT_EQ(integrado("main", o, "window.currentMonitor")->dump(), monitor);
  EXPECT_EQ(integrado("main", o, "window.availableMonitors")->dump(), "[" + monitor + "]");
  ASSERT_TRUE(integrado("main", o, "window.toggleMaximize"));
  EXPECT_EQ(integrado("main", o, "window.isMaximized")->dump(), "true");
  ASSERT_TRUE(integrado("main", o, "window.startDragging"));
  EXPECT_EQ(v->llamadas().back(), "iniciar_arrastre");

  // A window gone, a failing window, an unknown command.
  EXPECT_EQ(integrado("cerrada", o, "window.innerSize").error(), "the window has been closed");
  v->hacer_fallar("titulo", "the window has been closed");
  EXPECT_EQ(integrado("main", o, "window.title").error(), "the window has been closed");
  EXPECT_EQ(integrado("main", o, "window.fly").error(), "Command window.fly not found");
}

}  // namespace
}  // namespace brevantix

namespace brevantix {
namespace {

TEST_F(Paginas, UnaPaginaEscuchaComoMuchoMilVecesYUnDocumentoNuevoEmpiezaDeCero) {
  for (std::size_t i = 0; i < maximo_de_oyentes_por_pagina; ++i) escuchar("main", "https://panel.example", "e" + std::to_string(i % 7));
  auto de_mas = integrado("main", "https://panel.example", "event.listen", R"({"event":"e"})");
  ASSERT_FALSE(de_mas);
  EXPECT_EQ(de_mas.error(), "too many event listeners: a page may listen at most 1000 times");
  // Another window's page is not counted with it.
  escuchar("salida", "https://panel.example", "e");
  // A listener removed makes room for one more.
  ASSERT_TRUE(integrado("main", "https://panel.example", "event.unlisten", R"({"event":"e0","id":1})"));
  escuchar("main", "https://panel.example", "e");
  EXPECT_FALSE(integrado("main", "https://panel.example", "event.listen", R"({"event":"e"})"));
  puente.olvidar_ventana("main");
  escuchar("main", "https://panel.example", "e");
}

// One evaluation in flight per window; the events that arrive meanwhile go together in the next, up to the
// limit; beyond it the sender is told and the other windows still get the event, and the program's own
// events still go to that window.
TEST_F(Paginas, LosEventosEsperanSuTurnoEnUnaColaAcotadaPorVentana) {
  motor.retener = true;
  escuchar("main", "https://panel.example", "e");
  escuchar("salida", "https://panel.example", "otro");
  auto emitir = [&](const std::string& evento, int n) {
    return integrado("main", "https://panel.example", "event.emit",
                     R"({"event":")" + evento + R"(","payload":)" + std::to_string(n) + "}");
  };
  ASSERT_TRUE(emitir("e", 0));
  ASSERT_EQ(motor.guiones.size(), 1u);
  for (int n = 1; n <= static_cast<int>(maximo_de_eventos_en_espera); ++n) ASSERT_TRUE(emitir("e", n)) << n;
  EXPECT_EQ(motor.guiones.size(), 1u) << "evaluated while the one before was still running";
  const auto de_mas = emitir("e", -1);
  ASSERT_FALSE(de_mas);
  EXPECT_EQ(de_mas.error(), "event e was not delivered to window main: 1000 events are already waiting for its page");
  // The program's own event still gets in: the page filled only its own allowance.
  ASSERT_TRUE(puente.emitir("e", JsonOrdenado(4242)));
  ASSERT_TRUE(emitir("otro", 7));  // the other window's queue is its own
  ASSERT_EQ(motor.guiones.size(), 2u);
  EXPECT_EQ(motor.guiones[1].first, "salida");

  motor.terminar_evaluaciones();
  ASSERT_EQ(motor.guiones.size(), 3u);
  const std::string& lote = motor.guiones[2].second;
  EXPECT_EQ(motor.guiones[2].first, "main");
  // Every waiting event in order, in one script, and not the one dropped.
  std::size_t desde = 0;
  for (int n = 1; n <= static_cast<int>(maximo_de_eventos_en_espera); ++n) {
    const auto en = lote.find(R"(\"payload\":)" + std::to_string(n) + "}", desde);
    ASSERT_NE(en, std::string::npos) << n;
    desde = en;
  }
  EXPECT_EQ(lote.find(R"(\"payload\":-1)"), std::string::npos);
  const auto del_programa = lote.find(R"(\"payload\":4242)");
  ASSERT_NE(del_programa, std::string::npos) << "the program's event was dropped";
  EXPECT_GT(del_programa, desde) << "the program's event, after the page's";
  ASSERT_TRUE(emitir("e", 2000));
  EXPECT_EQ(motor.guiones.size(), 3u);

  // A new document: what waited for the old one is dropped, and an evaluation still running for the old one
  // does not hold the new one back.
  puente.olvidar_ventana("main");
  escuchar("main", "https://panel.example", "e");
  ASSERT_TRUE(emitir("e", 3000));
  ASSERT_EQ(motor.guiones.size(), 4u);
  EXPECT_NE(motor.guiones[3].second.find(R"(\"payload\":3000)"), std::string::npos);
  EXPECT_EQ(motor.guiones[3].second.find(R"(\"payload\":2000)"), std::string::npos);
  motor.terminar_evaluaciones();
  EXPECT_EQ(motor.guiones.size(), 4u);
}

}  // namespace
}  // namespace brevantix
