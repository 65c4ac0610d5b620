// Start-up to end with doubles: order of services, the setup step, the exit statuses and their texts.
#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "config/ventana_principal.hpp"
#include "dobles/plataforma_doble.hpp"
#include "main/arranque.hpp"

namespace brevantix {
namespace {

using dobles::PlataformaDoble;
using dobles::ShellDoble;

TEST(Arranque, AbreLaVentanaPrincipalPonePrimeroElTituloYTerminaConCero) {
  PlataformaDoble p;
  std::string titulo_al_crear;
  p.shell.guion = [&](ShellDoble& s) {
    auto principal = s.ventana_doble("main");
    ASSERT_TRUE(principal);
    titulo_al_crear = principal->ajustes.titulo;
    EXPECT_EQ(principal->titulo_actual, "Brevantix v0.6.2");
    (void)principal->cerrar();  // the last window closes: the loop ends
  };
  std::ostringstream errores;
  EXPECT_EQ(arrancar(p.plataforma, errores), 0);
  EXPECT_EQ(errores.str(), "");
  EXPECT_EQ(titulo_al_crear, "Brevantix");
  EXPECT_EQ(p.instancia_unica.identificador, "com.quorvant.brevantix");
  EXPECT_TRUE(p.atajos.manejador()) << "the press handler is installed while the application is built";
  EXPECT_TRUE(p.atajos.aviso_de_perdidos()) << "and so is the notice of shortcuts a new keyboard layout drops";
  EXPECT_EQ(p.shell.sucesos, (std::vector<std::string>{"iniciar", "atender", "ejecutar", "crear:main", "listo"}));
  ASSERT_EQ(p.shell.creadas.size(), 1u);
  EXPECT_EQ(p.shell.creadas[0].direccion, config::ventana_principal().direccion);
  // On the way out: the name and the keys are given up, and calls and downloads in flight end.
  EXPECT_EQ(p.instancia_unica.liberada, 1);
  EXPECT_EQ(p.atajos.quitados, 1);
  EXPECT_EQ(p.http.detenciones, 1);
  EXPECT_TRUE(p.descargador.cancelado());
}

TEST(Arranque, OtraVentanaAbiertaMantieneElProgramaVivo) {
  PlataformaDoble p;
  p.shell.guion = [&](ShellDoble& s) {
    auto salida = s.agregar_ventana({.etiqueta = "salida"});
    (void)s.ventana_doble("main")->cerrar();
    // Closing the output window later, from posted work, is what ends the program.
    s.publicar([salida] { (void)salida->cerrar(); });
  };
  std::ostringstream errores;
  EXPECT_EQ(arrancar(p.plataforma, errores), 0);
}

TEST(Arranque, UnaSegundaCopiaEntregaYTerminaSinVentanas) {
  PlataformaDoble p;
  p.instancia_unica.papel = Papel::entregada;
  std::ostringstream errores;
  EXPECT_EQ(arrancar(p.plataforma, errores), 0);
  EXPECT_TRUE(p.shell.sucesos.empty());
  EXPECT_FALSE(p.atajos.manejador());
  EXPECT_EQ(p.atajos.quitados, 0);
}

TEST(Arranque, FallosDeConstruccionTerminanCon101) {
  struct Caso {
    std::function<void(PlataformaDoble&)> preparar;
    std::string texto;
  };
  const std::vector<Caso> casos = {
      {[](PlataformaDoble& p) { p.instancia_unica.papel = fallo("no bus"); }, "Brevantix no pudo abrirse: no bus\n"},
      {[](PlataformaDoble& p) { p.shell.fallo_al_iniciar = "cannot open display"; },
       "Brevantix no pudo abrirse: cannot open display\n"},
      {[](PlataformaDoble& p) { p.atajos.fallo_al_iniciar = "no X server"; }, "Brevantix no pudo abrirse: no X server\n"},
      {[](PlataformaDoble& p) { p.shell.fallo_al_crear = "no web process"; }, "Failed to setup app: no web process\n"},
  };
  for (const auto& c : casos) {
    PlataformaDoble p;
    c.preparar(p);
    std::ostringstream errores;
    EXPECT_EQ(arrancar(p.plataforma, errores), 101) << c.texto;
    EXPECT_EQ(errores.str(), c.texto);
    EXPECT_TRUE(p.shell.ventana_doble("main") == nullptr);
  }
}

TEST(Arranque, UnTituloRechazadoNoImpideArrancar) {
  PlataformaDoble p;
  p.shell.fallos_en_ventanas_nuevas["fijar_titulo"] = "refused";
  p.shell.guion = [&](ShellDoble& s) {
    auto v = s.ventana_doble("main");
    EXPECT_EQ(v->llamadas(), (std::vector<std::string>{"fijar_titulo:Brevantix v0.6.2"}));
    (void)v->cerrar();
  };
  std::ostringstream errores;
  EXPECT_EQ(arrancar(p.plataforma, errores), 0);
  EXPECT_EQ(errores.str(), "");
}

TEST(Arranque, LasSolicitudesTempranasEsperanAlPasoDePreparacion) {
  PlataformaDoble p;
  std::promise<Respuesta> respuesta;
  p.shell.guion = [&](ShellDoble& s) {
    s.enviar({"version_de_la_app", "{}", {"main", "brevantix://localhost"}}, [&](Respuesta r) { respuesta.set_value(r); });
    s.enviar({"VERSION_DE_LA_APP", "{}", {"main", "brevantix://localhost"}}, [&](Respuesta r) {
      EXPECT_EQ(r, fallo("Command VERSION_DE_LA_APP not allowed by ACL"));
      (void)s.ventana_doble("main")->cerrar();
    });
  };
  std::ostringstream errores;
  EXPECT_EQ(arrancar(p.plataforma, errores), 0);
  EXPECT_EQ(respuesta.get_future().get(), Json("0.6.2"));
}

TEST(Arranque, ElReinicioLoPideLaPaginaYTerminaElBucle) {
  PlataformaDoble p;
  p.shell.guion = [&](ShellDoble& s) {
    // Another origin may not; the panel's page may, and gets no answer.
    s.enviar({"process.restart", "{}", {"main", "https://otro.example"}},
             [](Respuesta r) { EXPECT_EQ(r, fallo("Command process.restart not allowed by ACL")); });
    s.enviar({"process.restart", "{}", {"main", "brevantix://localhost"}}, [](Respuesta) { ADD_FAILURE() << "answered"; });
  };
  std::ostringstream errores;
  EXPECT_EQ(arrancar(p.plataforma, errores), 0);
  EXPECT_TRUE(p.reinicio.pedido());
  EXPECT_EQ(p.shell.salidas, 1);
  EXPECT_TRUE(p.shell.integrados.empty()) << "the shell's built-ins never see it";
}

// The services end before the new start, and a restart that cannot happen is the process's failure.
TEST(Arranque, ElProgramaSeReiniciaSoloCuandoSePideYDespuesDeTerminar) {
  dobles::ReinicioDoble reinicio;
  std::ostringstream errores;
  EXPECT_EQ(ejecutar_programa(reinicio, [] { return 7; }, errores), 7);
  EXPECT_EQ(errores.str(), "");

  reinicio.al_reiniciar = "cannot start /opt/brevantix/brevantix: No such file or directory (os error 2)";
  bool terminado = false;
  EXPECT_EQ(ejecutar_programa(reinicio, [&] {
              EXPECT_FALSE(terminado);
              reinicio.pedir();
              terminado = true;
              return 0;
            }, errores),
            101);
  EXPECT_TRUE(terminado);
  EXPECT_EQ(errores.str(), "cannot start /opt/brevantix/brevantix: No such file or directory (os error 2)\n");
}

TEST(SegundoArranque, RestauraMuestraYEnfocaAunqueAlgoFalle) {
  ShellDoble shell;
  al_segundo_arranque(shell);  // no main window: nothing happens
  auto principal = shell.agregar_ventana({.etiqueta = "main"});
  principal->hacer_fallar("desminimizar", "not minimised");
  principal->hacer_fallar("mostrar", "refused");
  al_segundo_arranque(shell);
  EXPECT_EQ(principal->llamadas(), (std::vector<std::string>{"desminimizar", "mostrar", "enfocar"}));
}

}  // namespace
}  // namespace brevantix
