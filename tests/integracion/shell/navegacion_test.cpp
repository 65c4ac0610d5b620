// Where a remote page can take a window: not to the program's own pages, which may call every command, and
// not to local files.
#include <gtest/gtest.h>

#include <thread>

#include "integracion/shell/escena.hpp"
#include "integracion/shell/servidor_de_prueba.hpp"

namespace brevantix::prueba {
namespace {

using namespace std::chrono_literals;

// The page reports itself, then goes where its query says.
constexpr const char* pagina_que_se_va = R"JS(
  const a = new URLSearchParams(location.search).get('a');
  await informar('cargada', { a });
  location = a;
)JS";

TEST(NavegacionWebkit, UnaPaginaRemotaNoLlegaALasPaginasPropiasNiAArchivos) {
  ServidorDePrueba servidor;
  servidor.pagina("/panel", pagina_de_prueba(pagina_que_se_va));
  servidor.redireccion("/redirige", "brevantix://localhost/index.html");
  Escena escena;
  escena.fijar_pagina_local(pagina_de_prueba("await informar('propia', { href: location.href });"));
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"main", "brevantix://localhost/"},
      {"salida", "BREVANTIX://localhost/index.html"},
      {"tabla-mvps", "file:///etc/hostname"},
  };
  auto estado = escena.correr([&] {
    std::vector<std::pair<std::shared_ptr<Ventana>, std::string>> abiertas;
    for (const auto& [etiqueta, destino] : casos) {
      const std::string panel = servidor.origen() + "/panel?a=" + destino;
      abiertas.emplace_back(escena.abrir(etiqueta, panel), panel);
      ASSERT_TRUE(abiertas.back().first);
    }
    for (const auto& [etiqueta, destino] : casos) {
      ASSERT_TRUE(escena.esperar("prueba.cargada", [&](const Informe& i) { return i.argumentos["a"] == destino; }))
          << destino;
    }
    // A server's redirect, from the first page the program opens in a window.
    auto redirigida = escena.abrir("ver-live", servidor.origen() + "/redirige");
    ASSERT_TRUE(redirigida);
    for (int i = 0; i < 400 && servidor.pedidas("/redirige") == 0; ++i) std::this_thread::sleep_for(50ms);
    ASSERT_GT(servidor.pedidas("/redirige"), 0);
    for (const auto& [ventana, panel] : abiertas) {
      EXPECT_EQ(ventana->direccion_actual(), panel) << ventana->etiqueta();
    }
    EXPECT_FALSE(redirigida->direccion_actual().value_or("").starts_with("brevantix:"));
    // The program's own load is not a remote page's: the same windows still reach the page. Each window
    // reports from it once; a page a remote one had opened would have reported from that window before.
    abiertas.emplace_back(redirigida, "");
    for (const auto& [ventana, panel] : abiertas) {
      ASSERT_TRUE(ventana->navegar(pagina_propia));
      const std::string etiqueta = ventana->etiqueta();
      EXPECT_TRUE(escena.esperar("prueba.propia", [&](const Informe& i) { return i.remitente.ventana == etiqueta; }))
          << etiqueta;
    }
    int propias = 0;
    for (const auto& i : escena.informes()) propias += i.comando == "prueba.propia";
    EXPECT_EQ(propias, static_cast<int>(abiertas.size())) << "a remote page opened the program's own page";
  });
  EXPECT_EQ(estado, 0);
}

}  // namespace
}  // namespace brevantix::prueba
