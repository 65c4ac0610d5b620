// An exception never ends the program: thrown by a command body, the page gets a failure; thrown by work
// on the UI thread, the loop goes on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "apoyo/escena.hpp"

namespace brevantix::prueba {
namespace {

TEST(BarrerasWebkit, UnaExcepcionNoTerminaElPrograma) {
  Escena escena;
  CuerposDeComandos cuerpos;
  cuerpos["leer_clave"] = [](const Argumentos&) -> Respuesta { throw std::runtime_error("inmediata rota"); };
  cuerpos["datos_de_la_maquina"] = [](const Argumentos&) -> Respuesta { throw std::runtime_error("de fondo rota"); };
  escena.fijar_cuerpos(std::move(cuerpos));
  escena.fijar_pagina_local(pagina_de_prueba(R"JS(
    const r = {};
    for (const c of ['leer_clave', 'datos_de_la_maquina']) {
      try { r[c] = await brevantix.invoke(c, {}); } catch (e) { r[c] = e; }
    }
    await informar('respuestas', r);
  )JS"));
  auto estado = escena.correr([&] {
    escena.shell().publicar([] { throw std::runtime_error("trabajo de la interfaz roto"); });
    ASSERT_TRUE(escena.abrir("main", pagina_propia));
    auto r = escena.esperar("prueba.respuestas");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->argumentos["leer_clave"], "error interno: inmediata rota");
    EXPECT_EQ(r->argumentos["datos_de_la_maquina"], "error interno: de fondo rota");
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
