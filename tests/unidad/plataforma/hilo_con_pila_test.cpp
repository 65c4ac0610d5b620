// The construction thread: an exception its work lets out comes back as a failure instead of ending the
// program.
#include <gtest/gtest.h>

#include <stdexcept>

#include "plataforma/hilo_con_pila.hpp"

namespace brevantix {
namespace {

TEST(HiloConPila, UnaExcepcionVuelveComoFallo) {
  bool hecho = false;
  EXPECT_TRUE(ejecutar_con_pila(1024 * 1024, [&] { hecho = true; }));
  EXPECT_TRUE(hecho);
  EXPECT_EQ(ejecutar_con_pila(1024 * 1024, [] { throw std::runtime_error("tabla rota"); }), fallo("tabla rota"));
  EXPECT_EQ(ejecutar_con_pila(1024 * 1024, [] { throw 7; }), fallo("unknown exception"));
}

}  // namespace
}  // namespace brevantix
