// What every web view refuses a page on WebKitGTK: the permissions it asks for, and a second output window
// made while one is being opened.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "apoyo/escena.hpp"
#include "apoyo/servidor_de_paginas.hpp"
#include "dobles/carpetas_doble.hpp"
#include "salida/comandos_de_salida.hpp"

namespace brevantix::prueba {
namespace {

// Every permission request a web view of this process raises, seen before any handler.
class PermisosPedidos {
 public:
  PermisosPedidos()
      : clase_(g_type_class_ref(WEBKIT_TYPE_WEB_VIEW)), senal_(g_signal_lookup("permission-request", WEBKIT_TYPE_WEB_VIEW)) {
    gancho_ = g_signal_add_emission_hook(
        senal_, 0,
        [](GSignalInvocationHint*, guint, const GValue* valores, gpointer datos) -> gboolean {
          static_cast<std::atomic<int>*>(datos)->fetch_add(1);
          (void)valores;
          return TRUE;
        },
        &pedidos, nullptr);
  }
  ~PermisosPedidos() {
    g_signal_remove_emission_hook(senal_, gancho_);
    g_type_class_unref(clase_);
  }
  std::atomic<int> pedidos{0};

 private:
  gpointer clase_;
  guint senal_;
  gulong gancho_ = 0;
};

TEST(PoliticaDePaginaWebkit, CadaPermisoQuePideUnaPaginaSeNiega) {
  ServidorDePrueba servidor;
  // Each request's outcome as the page sees it; "concedido" is what the defaults would give some of them.
  servidor.pagina("/permisos", pagina_de_prueba(R"JS(
    const resultado = (p, ms) => Promise.race([p, new Promise(r => setTimeout(() => r('sin respuesta'), ms))]);
    const r = {};
    r.geolocalizacion = await resultado(new Promise(ok => navigator.geolocation.getCurrentPosition(
        () => ok('concedido'), e => ok(e.code === 1 ? 'negado' : 'fallo ' + e.code))), 10000);
    r.notificaciones = await resultado(Notification.requestPermission().then(p => p === 'granted' ? 'concedido' : 'negado'), 10000);
    // Pointer lock needs a click (the test's xdotool): WebKit's default grants it then.
    document.body.style.height = '100vh';
    const puntero = new Promise(ok => {
      document.addEventListener('pointerlockchange', () => ok(document.pointerLockElement ? 'concedido' : 'negado'));
      document.addEventListener('pointerlockerror', () => ok('negado'));
      document.addEventListener('click', () => document.body.requestPointerLock(), {once: true});
    });
    await informar('listo', {});
    r.puntero = await resultado(puntero, 10000);
    r.camara = await resultado(navigator.mediaDevices.getUserMedia({video: true, audio: true})
        .then(() => 'concedido', e => 'negado'), 10000);
    r.pantalla = await resultado(navigator.mediaDevices.getDisplayMedia({video: true})
        .then(() => 'concedido', e => 'negado'), 10000);
    await informar('permisos', r);
  )JS"));
  PermisosPedidos vistos;
  Escena escena;
  auto estado = escena.correr([&] {
    ASSERT_TRUE(escena.abrir("main", servidor.origen() + "/permisos", [](AjustesDeVentana& a) { a.titulo = "permisos"; }));
    ASSERT_TRUE(escena.esperar("prueba.listo"));
    (void)salida_de("xdotool search --sync --name '^permisos$' windowactivate --sync mousemove --window %1 50 50 click 1");
    auto informe = escena.esperar("prueba.permisos");
    ASSERT_TRUE(informe);
    for (const char* clase : {"geolocalizacion", "notificaciones", "puntero", "camara", "pantalla"}) {
      EXPECT_EQ(informe->argumentos[clase], "negado") << clase;
    }
  });
  EXPECT_EQ(estado, 0);
  // The engine asked the shell (the denials above are the shell's, not the engine's own refusals).
  EXPECT_GT(vistos.pedidos.load(), 0);
}

TEST(PoliticaDePaginaWebkit, AbrirSalidasSolapadasDejaUnaSola) {
  ServidorDePrueba servidor;
  servidor.pagina("/salida", pagina_de_prueba("await informar('cargada', {});"));
  for (const int llamadas : {2, 20}) {
    SCOPED_TRACE(llamadas);
    dobles::CarpetasDoble carpetas;
    Escena escena;
    auto estado = escena.correr([&] {
      ASSERT_TRUE(escena.abrir("main", servidor.origen() + "/salida"));
      std::vector<std::future<Resultado<EstadoDeSalida>>> respuestas;
      for (int i = 0; i < llamadas; ++i) {
        respuestas.push_back(std::async(std::launch::async, [&] {
          return abrir_salida(escena.shell(), carpetas, servidor.origen() + "/salida", false);
        }));
      }
      int abiertas = 0;
      for (auto& r : respuestas) {
        auto respuesta = r.get();
        if (respuesta) {
          ++abiertas;
        } else {
          EXPECT_EQ(respuesta.error(), "No se pudo abrir la ventana de salida: a window with label `salida` already exists");
        }
      }
      EXPECT_GE(abiertas, 1);
      // Every close asked has been carried out once the UI thread has run what was queued before this.
      auto contar = [&] {
        return en_ui(escena.shell(), [&]() -> Resultado<int> {
          int salidas = 0;
          GList* ventanas = gtk_window_list_toplevels();
          for (GList* v = ventanas; v; v = v->next) {
            const char* titulo = gtk_window_get_title(GTK_WINDOW(v->data));
            if (titulo && std::string_view(titulo).starts_with("Brevantix Salida")) {
              ++salidas;
              // The one left has its web view's guards.
              auto* vista = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(v->data)));
              EXPECT_TRUE(g_signal_has_handler_pending(vista, g_signal_lookup("permission-request", WEBKIT_TYPE_WEB_VIEW), 0, FALSE));
              EXPECT_TRUE(g_signal_has_handler_pending(vista, g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW), 0, FALSE));
            }
          }
          g_list_free(ventanas);
          return salidas;
        });
      };
      (void)contar();
      EXPECT_EQ(contar().value_or(-1), 1);
      EXPECT_TRUE(escena.shell().ventana("salida"));
      (void)cerrar_salida(escena.shell());  // the scene closes only the windows it opened
    });
    EXPECT_EQ(estado, 0);
  }
}

}  // namespace
}  // namespace brevantix::prueba
