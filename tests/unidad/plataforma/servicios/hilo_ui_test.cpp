// Work for the UI thread: posted from a worker it runs there and the worker gets the answer; on the UI
// thread it runs inline, so nothing waits for itself.
#include <gtest/gtest.h>

#include <future>

#include "dobles/plataforma_doble.hpp"
#include "main/despachador.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix {
namespace {

using dobles::ShellDoble;

TEST(HiloUi, UnComandoDeFondoQueUsaLaConchaNoSeBloqueaYUnoInmediatoNoSeEsperaASiMismo) {
  ShellDoble shell;
  Tareas tareas{2, 1};
  std::thread::id hilo_de_la_concha;
  auto usar_la_concha = [&]() -> Respuesta {
    return en_ui(shell, [&]() -> Respuesta {
      hilo_de_la_concha = std::this_thread::get_id();
      EXPECT_TRUE(shell.en_hilo_ui());
      return Json("hecho");
    });
  };
  CuerposDeComandos cuerpos;
  cuerpos["abrir_tabla_mvps"] = [&](const Argumentos&) { return usar_la_concha(); };  // background
  cuerpos["cerrar_tabla_mvps"] = [&](const Argumentos&) { return usar_la_concha(); };  // immediate
  Despachador despachador(tareas, std::move(cuerpos));

  std::vector<Respuesta> respuestas;
  shell.guion = [&](ShellDoble& s) {
    auto main = s.agregar_ventana({.etiqueta = "main"});
    despachador.despachar({"cerrar_tabla_mvps", "{}", {}}, [&](Respuesta r) { respuestas.push_back(r); });
    EXPECT_EQ(respuestas.size(), 1u) << "an immediate command answers before the dispatch returns";
    despachador.despachar({"abrir_tabla_mvps", R"({"token":"t"})", {}}, [&, main](Respuesta r) {
      // Answered from the worker after its shell work ran on the UI thread; end the loop from there.
      s.publicar([&, main, r] {
        respuestas.push_back(r);
        (void)main->cerrar();
      });
    });
  };
  const auto ui = std::this_thread::get_id();
  ASSERT_EQ(shell.ejecutar([] { return Hecho{}; }), 0);
  ASSERT_EQ(respuestas.size(), 2u);
  EXPECT_EQ(respuestas[0], Json("hecho"));
  EXPECT_EQ(respuestas[1], Json("hecho"));
  EXPECT_EQ(hilo_de_la_concha, ui);
}

TEST(HiloUi, ElTrabajoQueQuedaAlTerminarElBucleFallaEnVezDeColgarse) {
  ShellDoble shell;
  ASSERT_EQ(shell.ejecutar([&] {
    shell.salir();
    return Hecho{};
  }),
            0);
  Tareas tareas{1, 1};
  auto r = tareas.bloqueante([&] { return en_ui(shell, []() -> Resultado<int> { return 1; }); }).get();
  EXPECT_FALSE(r.has_value());
}

TEST(Tareas, ElGrupoBloqueanteEsAparteDeLosTrabajadores) {
  Tareas tareas{1, 1};
  std::promise<void> soltar;
  auto bloqueo = soltar.get_future().share();
  auto lento = tareas.bloqueante([bloqueo] {
    bloqueo.wait();
    return 2;
  });
  // The only worker is free while the blocking pool's thread waits.
  std::promise<int> rapido;
  tareas.lanzar([&] { rapido.set_value(1); });
  EXPECT_EQ(rapido.get_future().get(), 1);
  soltar.set_value();
  EXPECT_EQ(lento.get(), 2);
}

}  // namespace
}  // namespace brevantix
