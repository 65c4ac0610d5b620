// Five minutes of a stream at once: the panel's calls at 100 a second, presses 5 a second against an
// effect endpoint that stalls for a minute, the output window opened, moved and closed every 30 s and the
// MVP table every 60 s. The program must stay up, answer every call, deliver every echoed event and send
// every press. Speed and memory are the soak benchmark's (bench/aguante), not asserted here.
#include <thread>

#include "demo/carga.hpp"
#include "../escritorio.hpp"
#include "../prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

std::optional<json> final_de(const demo::Guiones& guiones, const std::string& id) {
  for (const auto& r : guiones.resultados(id)) {
    if (r.value("terminado", false)) return r;
  }
  return std::nullopt;
}

TEST_F(PruebaE2E, CincoMinutosDeCargaSinCaerNiPerderNada) {
  demo::AjustesDeCarga a;
  a.duracion_s = 300;
  a.estancado_desde_s = 120;  // the stalled minute inside the run
  const auto id = guion(demo::guion_de_carga(a, servidor().origen_panel()));
  Proceso& programa = arrancar(id);
  const json listo = resultado(id, 0);
  ASSERT_TRUE(listo.is_object());
  ASSERT_EQ(paso(listo, 0).value("ok", json()).value("puestos", json()).size(), 2u) << paso(listo, 0).dump();

  // Presses at their rate while the load runs; the stall follows the clock of the run.
  const auto inicio = std::chrono::steady_clock::now();
  const auto intervalo = std::chrono::duration<double>(1.0 / a.pulsaciones_por_s);
  const auto duracion = std::chrono::seconds(a.duracion_s);
  std::size_t pulsadas = 0;
  std::optional<json> final;
  while (programa.vivo() && !(final = final_de(servidor().guiones(), id))) {
    const auto t = std::chrono::steady_clock::now() - inicio;
    if (t > duracion + 3min) break;
    servidor().estancar_efectos(demo::estancado_en(a, t));
    if (t < duracion) {
      ASSERT_EQ(ejecutar({"xdotool", "key", std::string(demo::teclas_de_carga)}).estado, 0);
      ++pulsadas;
    }
    std::this_thread::sleep_until(inicio + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              intervalo * static_cast<double>(pulsadas + 1)));
  }
  servidor().estancar_efectos(false);
  ASSERT_TRUE(programa.vivo()) << "the program ended with status " << programa.esperar(0ms).value_or(-1) << " after "
                               << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count()
                               << " s of load";
  ASSERT_TRUE(final.has_value()) << "the load never finished";

  const json cuenta = paso(*final, demo::paso_de_la_carga).value("ok", json());
  ASSERT_TRUE(cuenta.is_object()) << paso(*final, demo::paso_de_la_carga).dump();
  SCOPED_TRACE("counters: " + cuenta.dump());
  EXPECT_GT(cuenta["enviadas"].get<int>(), 25000);
  EXPECT_EQ(cuenta["faltan"], 0) << "replies missing";
  EXPECT_EQ(cuenta["tras_limite"], 0);
  EXPECT_EQ(cuenta["fallidas"], 0) << "failed replies";
  EXPECT_EQ(cuenta["eventos_eco"], cuenta["emitidas_eco"]) << "emitted events that never arrived";
  EXPECT_GT(cuenta["por_comando"]["abrir_salida"]["ok"].get<int>(), 5);
  EXPECT_GT(cuenta["por_comando"]["abrir_tabla_mvps"]["ok"].get<int>(), 2);
  EXPECT_EQ(paso(*final, demo::paso_de_la_barrera).value("ok", json()), "0.6.2");

  // Every press reached the server, the stalled minute's too (held there unanswered).
  const auto llegadas = [&] { return servidor().bitacora().efectos_con(demo::efecto_de_carga); };
  EXPECT_TRUE(esperar_que([&] { return llegadas() >= pulsadas; }, 30s));
  EXPECT_EQ(llegadas(), pulsadas) << "presses lost";
  EXPECT_TRUE(programa.vivo());
}

}  // namespace
}  // namespace brevantix::e2e
