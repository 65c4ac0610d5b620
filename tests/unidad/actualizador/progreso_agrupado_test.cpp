/*
 * Runs the byte-count merging around a clock the test moves by hand, and records as text each
 * notice that gets through. Start and end pass straight on, while received bytes add up until the
 * interval has gone by or the download ends. The expected lists therefore pin the order of the
 * notices as well as their sums.
 */
#include "actualizador/progreso_agrupado.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevantix::actualizador {
namespace {

using namespace std::chrono_literals;

struct Registro {
  std::vector<std::string> avisos;
  AvisosDeProgreso avisos_de() {
    return {[this](std::optional<std::uint64_t> l) { avisos.push_back("empieza " + std::to_string(l.value_or(0))); },
            [this](std::size_t b) { avisos.push_back(std::to_string(b)); },
            [this] { avisos.push_back("termina"); }};
  }
};

TEST(ProgresoAgrupado, LosTrozosSeJuntanYSiempreSumanLoRecibido) {
  Registro r;
  auto ahora = std::chrono::steady_clock::time_point{};
  auto avisos = agrupar_avances(r.avisos_de(), 50ms, [&] { return ahora; });
  avisos.al_empezar(40000);
  // The first chunk is reported at once; the next ones wait for the interval.
  for (int i = 0; i < 1000; ++i) avisos.al_recibir(16);
  ahora += 49ms;
  avisos.al_recibir(16);
  // This completes the 50 ms: 999 held chunks of 16 make 15984, and the two later ones bring the
  // notice to 16016.
  ahora += 1ms;
  avisos.al_recibir(16);
  for (int i = 0; i < 10; ++i) avisos.al_recibir(100);
  // Ending flushes the 1000 bytes still held, before "termina".
  avisos.al_terminar();
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"empieza 40000", "16", "16016", "1000", "termina"}));

  // A second download starts afresh: nothing of the first is carried over.
  r.avisos.clear();
  avisos.al_empezar(5);
  avisos.al_recibir(5);
  avisos.al_terminar();
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"empieza 5", "5", "termina"}));
}

TEST(ProgresoAgrupado, SinBytesNoHayAvisoDeAvance) {
  Registro r;
  auto avisos = agrupar_avances(r.avisos_de(), 50ms);
  avisos.al_empezar(std::nullopt);
  avisos.al_terminar();
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"empieza 0", "termina"}));
}

}  // namespace
}  // namespace brevantix::actualizador
