// The system's threads: the construction thread gives an exception its work lets out back as a failure
// instead of ending the program, and a thread nobody waits for still hands over what it sets.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "plataforma/comun/hilo_con_pila.hpp"
#include "plataforma/comun/hilo_del_sistema.hpp"

namespace brevantix {
namespace {

using namespace std::chrono_literals;

TEST(HiloConPila, UnaExcepcionVuelveComoFallo) {
  bool hecho = false;
  EXPECT_TRUE(ejecutar_con_pila(1024 * 1024, [&] { hecho = true; }));
  EXPECT_TRUE(hecho);
  EXPECT_EQ(ejecutar_con_pila(1024 * 1024, [] { throw std::runtime_error("tabla rota"); }), fallo("tabla rota"));
  EXPECT_EQ(ejecutar_con_pila(1024 * 1024, [] { throw 7; }), fallo("unknown exception"));
}

// A thread that sets its promise and ends at once, racing its own release: a lost wake-up shows as a value
// never seen ready. Many rounds, because the race is lost only now and then.
TEST(HiloSuelto, LoQueEntregaAlTerminarSeVeSiempre) {
  for (int ronda = 0; ronda < 2000; ++ronda) {
    auto entrega = std::make_shared<std::promise<int>>();
    auto valor = entrega->get_future();
    ASSERT_TRUE(lanzar_hilo_suelto([entrega = std::move(entrega), ronda] { entrega->set_value(ronda); }));
    ASSERT_EQ(valor.wait_for(30s), std::future_status::ready) << "round " << ronda;
    EXPECT_EQ(valor.get(), ronda);
  }
}

}  // namespace
}  // namespace brevantix
