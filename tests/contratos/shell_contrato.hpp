#pragma once
// What every shell promises the domain: windows by label, the end of a window and of the loop, monitors,
// events to pages. `F` is constructed on the thread that runs the loop and gives:
//   Shell& shell();  BucleDelShell& bucle();     // started (`iniciar`) and listening to its pages
//   AjustesDeVentana ajustes(etiqueta, eventos);  // a shown window whose page listens to `eventos`
//   void escuchando(etiqueta);                    // any thread: returns once that page listens
//   std::string origen();                         // the origin of those pages
//   int vistas(etiqueta);                         // UI thread: native windows (shown or not) with that label
//   std::vector<std::string> oidos(etiqueta);     // UI thread: "event payload" its page has received
//   void durante_la_creacion(std::function<void()>);  // UI thread: runs the work from the thread's loop
//       while the next creation waits for its engine, or just after it where the engine never waits
//   static constexpr bool espera_al_crear;        // whether creations wait for the engine
// A test runs as the program does: its script on a worker while the loop runs on the test's thread.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/servicios/shell.hpp"

namespace brevantix::contrato {

using namespace std::chrono_literals;

template <class F>
class ContratoDelShell : public ::testing::Test {
 protected:
  Shell& shell() { return fabrica.shell(); }

  // Runs `guion` on a worker while the loop runs here; then, unless `la_ultima_termina`, `salir`. With it,
  // the loop must end by itself once the script has closed every window.
  Resultado<int> correr(std::function<void()> guion, bool la_ultima_termina = false) {
    std::promise<void> fin;
    auto terminado = fin.get_future();
    std::thread hilo;
    auto estado = fabrica.bucle().ejecutar([&]() -> Hecho {
      hilo = std::thread([&] {
        guion();
        if (!la_ultima_termina) {
          shell().salir();
        } else if (terminado.wait_for(30s) != std::future_status::ready) {
          ADD_FAILURE() << "the loop went on with no window left";
          shell().salir();
        }
      });
      return {};
    });
    fin.set_value();
    hilo.join();
    return estado;
  }

  std::shared_ptr<Ventana> abrir(const std::string& etiqueta, std::vector<std::string> eventos = {}) {
    auto v = shell().crear_ventana(fabrica.ajustes(etiqueta, std::move(eventos)));
    EXPECT_TRUE(v) << (v ? "" : v.error());
    return v ? *v : nullptr;
  }
  int vistas(const std::string& etiqueta) {
    return en_ui(shell(), [&]() -> Resultado<int> { return fabrica.vistas(etiqueta); }).value_or(-1);
  }
  // What was asked of the UI thread before now has been carried out, and what that queued in turn.
  void tras_lo_pedido() {
    for (int i = 0; i < 2; ++i) (void)en_ui(shell(), []() -> Hecho { return {}; });
  }
  // Waits for the page of `etiqueta` to have heard `n` events and gives them.
  std::vector<std::string> oidos(const std::string& etiqueta, std::size_t n) {
    std::vector<std::string> o;
    for (const auto fin = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < fin;) {
      o = en_ui(shell(), [&]() -> Resultado<std::vector<std::string>> { return fabrica.oidos(etiqueta); })
              .value_or(std::vector<std::string>{});
      if (o.size() >= n) break;
      std::this_thread::sleep_for(10ms);
    }
    return o;
  }

  F fabrica;
};

TYPED_TEST_SUITE_P(ContratoDelShell);

TYPED_TEST_P(ContratoDelShell, UnaVentanaSeAbreBajoSuEtiquetaYSeHallaPorElla) {
  auto estado = this->correr([&] {
    auto a = this->abrir("contrato-a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->etiqueta(), "contrato-a");
    auto hallada = this->shell().ventana("contrato-a");
    ASSERT_TRUE(hallada);
    EXPECT_EQ(hallada->etiqueta(), "contrato-a");
    EXPECT_EQ(hallada->titulo().value_or(""), this->fabrica.ajustes("contrato-a", {}).titulo);
    EXPECT_EQ(this->shell().ventana("contrato-b"), nullptr);
    EXPECT_EQ(this->shell().ventana("contrato"), nullptr) << "a label is found whole";
    EXPECT_EQ(this->vistas("contrato-a"), 1);
  });
  ASSERT_TRUE(estado) << estado.error();
  EXPECT_EQ(*estado, 0);
}

// Refused with the shell's text whether the first window is open or still being made, and the first one
// stays the only one, working.
TYPED_TEST_P(ContratoDelShell, UnaEtiquetaAbiertaOEnCursoSeRechazaSinDejarNada) {
  const std::string ocupada = texto_etiqueta_ocupada("contrato-a");
  auto estado = this->correr([&] {
    // While the first creation waits for its engine.
    std::optional<Resultado<std::shared_ptr<Ventana>>> segunda;
    bool aun_sin_ventana = false;
    auto primera = en_ui(this->shell(), [&]() -> Resultado<std::shared_ptr<Ventana>> {
      this->fabrica.durante_la_creacion([&] {
        aun_sin_ventana = this->shell().ventana("contrato-a") == nullptr;
        segunda = this->shell().crear_ventana(this->fabrica.ajustes("contrato-a", {}));
      });
      return this->shell().crear_ventana(this->fabrica.ajustes("contrato-a", {}));
    });
    this->tras_lo_pedido();
    ASSERT_TRUE(primera) << primera.error();
    ASSERT_TRUE(segunda) << "the work given to run during the creation never ran";
    ASSERT_FALSE(*segunda);
    EXPECT_EQ(segunda->error(), ocupada);
    if (TypeParam::espera_al_crear) EXPECT_TRUE(aun_sin_ventana) << "the second creation ran after the first";

    // Once it is open, from a worker.
    auto otra = this->shell().crear_ventana(this->fabrica.ajustes("contrato-a", {}));
    ASSERT_FALSE(otra);
    EXPECT_EQ(otra.error(), ocupada);
    this->tras_lo_pedido();
    EXPECT_EQ(this->vistas("contrato-a"), 1);
    EXPECT_TRUE((*primera)->fijar_titulo("sigue"));
    EXPECT_EQ(this->shell().ventana("contrato-a")->titulo().value_or(""), "sigue");
  });
  ASSERT_TRUE(estado) << estado.error();
}

// Shown or never shown: a close is a request, and the window goes once the UI thread gets to it.
TYPED_TEST_P(ContratoDelShell, CerrarSoloSePideYLaVentanaSeVaDespues) {
  auto estado = this->correr([&] {
    ASSERT_TRUE(this->abrir("contrato-b"));
    for (const bool visible : {true, false}) {
      SCOPED_TRACE(visible ? "shown" : "hidden");
      auto ajustes = this->fabrica.ajustes("contrato-a", {});
      ajustes.visible = visible;
      auto creada = this->shell().crear_ventana(ajustes);
      ASSERT_TRUE(creada) << creada.error();
      auto a = *creada;
      auto pedido = en_ui(this->shell(), [&]() -> Resultado<bool> {
        if (auto h = a->cerrar(); !h) return fallo(h.error());
        return this->shell().ventana("contrato-a") != nullptr;
      });
      ASSERT_TRUE(pedido) << pedido.error();
      EXPECT_TRUE(*pedido) << "the window went while its close was only asked";
      this->tras_lo_pedido();
      EXPECT_EQ(this->shell().ventana("contrato-a"), nullptr);
      EXPECT_EQ(this->vistas("contrato-a"), 0);
      EXPECT_TRUE(this->shell().ventana("contrato-b")) << "only the window asked goes";
      // The handle kept past the end answers and touches nothing.
      for (auto r : {a->fijar_titulo("x"), a->mostrar(), a->cerrar()}) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), texto_ventana_cerrada);
      }
      auto titulo = a->titulo();
      ASSERT_FALSE(titulo);
      EXPECT_EQ(titulo.error(), texto_ventana_cerrada);
    }
    // The label is free again.
    EXPECT_TRUE(this->abrir("contrato-a"));
    EXPECT_EQ(this->vistas("contrato-a"), 1);
  });
  ASSERT_TRUE(estado) << estado.error();
}

TYPED_TEST_P(ContratoDelShell, LaUltimaVentanaTerminaElBucle) {
  auto estado = this->correr(
      [&] {
        ASSERT_TRUE(this->abrir("contrato-a"));
        ASSERT_TRUE(this->abrir("contrato-b"));
        ASSERT_TRUE(this->shell().ventana("contrato-a")->cerrar());
        this->tras_lo_pedido();
        // The loop is still running: the UI thread still answers, and the other window is there.
        EXPECT_EQ(this->vistas("contrato-b"), 1);
        ASSERT_TRUE(this->shell().ventana("contrato-b")->cerrar());
      },
      true);
  ASSERT_TRUE(estado) << estado.error();
  EXPECT_EQ(*estado, 0);
}

TYPED_TEST_P(ContratoDelShell, SalirCierraTodasYTerminaElBucle) {
  std::shared_ptr<Ventana> guardada;
  auto estado = this->correr(
      [&] {
        guardada = this->abrir("contrato-a");
        ASSERT_TRUE(this->abrir("contrato-b"));
        this->shell().salir();
      },
      true);
  ASSERT_TRUE(estado) << estado.error();
  EXPECT_EQ(*estado, 0);
  EXPECT_EQ(this->shell().ventana("contrato-a"), nullptr);
  EXPECT_EQ(this->shell().ventana("contrato-b"), nullptr);
  ASSERT_TRUE(guardada);
  auto tarde = guardada->fijar_titulo("x");
  ASSERT_FALSE(tarde);
  EXPECT_EQ(tarde.error(), texto_ventana_cerrada);
}

TYPED_TEST_P(ContratoDelShell, LosMonitoresSeListanConElPrincipalEntreEllos) {
  auto estado = this->correr([&] {
    auto lista = this->shell().monitores();
    ASSERT_TRUE(lista) << lista.error();
    ASSERT_FALSE(lista->empty());
    for (const auto& m : *lista) {
      EXPECT_GT(m.tamano.ancho, 0u) << m.nombre;
      EXPECT_GT(m.tamano.alto, 0u) << m.nombre;
      EXPECT_GT(m.escala, 0.0) << m.nombre;
      EXPECT_LE(m.area_de_trabajo.tamano.ancho, m.tamano.ancho) << m.nombre;
      EXPECT_LE(m.area_de_trabajo.tamano.alto, m.tamano.alto) << m.nombre;
    }
    auto principal = this->shell().monitor_principal();
    ASSERT_TRUE(principal);
    EXPECT_NE(std::ranges::find(*lista, *principal), lista->end()) << principal->nombre;
  });
  ASSERT_TRUE(estado) << estado.error();
}

// `emitir` reaches every page that listens to the event, in order; `emitir_a` only the page named, while it
// shows the origin named. A later event that arrives is the barrier for the ones that must not.
TYPED_TEST_P(ContratoDelShell, LosEventosLleganSoloALasPaginasQueEscuchan) {
  auto estado = this->correr([&] {
    ASSERT_TRUE(this->abrir("contrato-a", {"contrato:uno", "contrato:dos"}));
    ASSERT_TRUE(this->abrir("contrato-b", {"contrato:dos"}));
    this->fabrica.escuchando("contrato-a");
    this->fabrica.escuchando("contrato-b");
    const JsonOrdenado carga = {{"n", 1}, {"texto", "ñandú"}};
    this->shell().emitir("contrato:uno", carga);
    this->shell().emitir("contrato:dos", 2);
    const std::string uno = "contrato:uno " + carga.dump();
    EXPECT_EQ(this->oidos("contrato-a", 2), (std::vector<std::string>{uno, "contrato:dos 2"}));
    EXPECT_EQ(this->oidos("contrato-b", 1), (std::vector<std::string>{"contrato:dos 2"}));

    const std::string origen = this->fabrica.origen();
    this->shell().emitir_a(Remitente{"contrato-b", "https://otro.test"}, "contrato:dos", 3);
    this->shell().emitir_a(Remitente{"contrato-a", origen}, "contrato:dos", 4);
    this->shell().emitir_a(Remitente{"contrato-b", origen}, "contrato:uno", 5);  // b does not listen to it
    this->shell().emitir_a(Remitente{"contrato-b", origen}, "contrato:dos", 6);
    EXPECT_EQ(this->oidos("contrato-b", 2), (std::vector<std::string>{"contrato:dos 2", "contrato:dos 6"}));
    EXPECT_EQ(this->oidos("contrato-a", 3), (std::vector<std::string>{uno, "contrato:dos 2", "contrato:dos 4"}));
  });
  ASSERT_TRUE(estado) << estado.error();
}

REGISTER_TYPED_TEST_SUITE_P(ContratoDelShell, UnaVentanaSeAbreBajoSuEtiquetaYSeHallaPorElla,
                            UnaEtiquetaAbiertaOEnCursoSeRechazaSinDejarNada, CerrarSoloSePideYLaVentanaSeVaDespues,
                            LaUltimaVentanaTerminaElBucle, SalirCierraTodasYTerminaElBucle,
                            LosMonitoresSeListanConElPrincipalEntreEllos, LosEventosLleganSoloALasPaginasQueEscuchan);

}  // namespace brevantix::contrato
