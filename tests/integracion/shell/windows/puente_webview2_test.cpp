// The page bridge on WebView2, through the portable shell, against fakes of its COM interfaces: who is
// granted what by the sending document's own address, where replies and events go, and what a page may not
// do by itself.
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

#include "config/origenes.hpp"
#include "dobles/webview2_doble.hpp"
#include "main/acceso.hpp"
#include "plataforma/shell/puente/guion_de_pagina.hpp"
#include "plataforma/webview2/emisor_webview2.hpp"
#include "plataforma/webview2/paginas_propias_webview2.hpp"
#include "plataforma/webview2/puente_webview2.hpp"
#include "integracion/shell/windows/motor_sin_ventanas.hpp"

namespace brevantix::windows {
namespace {

using dobles::webview2::WebViewFalsa;

// The program's side as main wires it: the access check by the reported origin, then the built-ins or an
// answer that names the command and the origin it was judged by.
struct Banco {
  // Held here as well as by the shell, so that crear can queue fake views on it. It is declared
  // before the shell, whose initializer uses it.
  std::shared_ptr<MotorSinVentanas> motor = std::make_shared<MotorSinVentanas>();
  ShellDePaginas shell{motor, "Brevantix", "1.2.3", std::string(config::esquema_propio)};
  // Every request that reaches the handler, refused ones included: it is recorded before the
  // access check. A message the bridge drops leaves no trace here.
  std::vector<Solicitud> recibidas;
  bool diferir = false;
  // Responders kept while diferir is set, in order of arrival. They stay in the vector after being
  // called, so a test can answer late, out of order or twice.
  std::vector<Responder> diferidas;

  Banco() {
    shell.atender([this](Solicitud s, Responder r) {
      recibidas.push_back(s);
      // The check uses the sender's window label and origin as the bridge reported them; nothing
      // the page wrote in its message takes part.
      if (!acceso_permitido(s.comando, s.remitente.ventana, s.remitente.origen)) {
        // A refusal is an answer too, so the page's request ends with an error instead of staying
        // open. It is given at once, even while diferir is set.
        r(fallo(texto_de_acceso_denegado(s.comando)));
      } else if (s.comando.starts_with("event.")) {
        shell.comando_integrado(s, std::move(r));
      } else if (diferir) {
        diferidas.push_back(std::move(r));
      } else {
        // Answering with the command's own name lets a test tell from the reply that the request
        // got past the access check.
        r(JsonOrdenado(s.comando));
      }
    });
  }
  Resultado<std::shared_ptr<Ventana>> crear(WebViewFalsa& vista, const std::string& etiqueta,
                                            std::vector<std::string> confiados = {}) {
    // crear_vista takes the front of this queue and removes it before connecting the bridge, so a
    // creation that fails in the bridge does not leave its view for the next one.
    motor->siguientes.push_back(&vista);
    AjustesDeVentana a;
    a.etiqueta = etiqueta;
    // The address stays empty as well: VistaSinVentana::navegar accepts an empty address without
    // loading anything, so the fake goes on showing the document the test gave it.
    a.visible = false;
    a.origenes_de_confianza = std::move(confiados);
    return shell.crear_ventana(a);
  }
  WebViewFalsa& conectar(WebViewFalsa& vista, const std::string& etiqueta, std::vector<std::string> confiados = {}) {
    auto r = crear(vista, etiqueta, std::move(confiados));
    // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this function
    // returns a reference. The same view comes back so that calls can be chained.
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error());
    return vista;
  }
  // A failing ASSERT in here ends this helper and not the test that called it, so the caller's
  // later checks still run.
  void cerrar(const std::string& etiqueta) {
    auto v = shell.ventana(etiqueta);
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->cerrar());
  }
};

// Builds the text form of a request: the id, a line feed, the command in quotes and the arguments
// as JSON right behind it. Id 1 with no arguments gives 1, a line feed, then
// "version_de_la_app"{}. The command is not escaped, so it may hold no quotes or backslashes.
std::string peticion(int id, const std::string& comando, const std::string& argumentos = "{}") {
  return std::to_string(id) + "\n\"" + comando + "\"" + argumentos;
}

std::string en_mayusculas(std::string s) {
  // toupper is undefined for negative values, which a plain char above 127 may be; hence the
  // detour through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Replies start with the request's id and a colon, then v and a JSON value, or e and the error as
// plain text without quotes.
const std::string concedida = "1:v\"version_de_la_app\"";
const std::string denegada = "1:eCommand version_de_la_app not allowed by ACL";

TEST(puente_webview2, ConcedeSegunLaDireccionDelDocumentoQueEnvia) {
  const auto& panel = config::origen_panel();
  const auto& alterno = config::origen_alterno();
  // An origin leaves out the default port of https, so 443 is written as nothing here and any
  // other port as a colon and its number.
  const std::string puerto = panel.puerto == 443 ? "" : ":" + std::to_string(panel.puerto);
  struct Caso {
    std::string ventana;
    std::string fuente;
    bool concedido;
  };
  // The granted rows differ from the configured origin in form: path, query, fragment, a written
  // port, letter case. The refused ones differ in what makes an origin: a subdomain, the scheme,
  // the next port, a longer host that begins with the panel's. The last row has the right origin
  // but a window label that may not use the command.
  const std::vector<Caso> casos = {
      {"main", panel.texto() + "/app/index.html?v=2#x", true},
      {"main", "https://" + panel.host + ":" + std::to_string(panel.puerto) + "/", true},  // default port written
      {"main", "HTTPS://" + en_mayusculas(panel.host) + puerto + "/", true},
      {"salida", alterno.texto() + "/salida", true},
      {"main", "brevantix://localhost/index.html", true},
      {"salida", "brevantix://localhost/", true},
      {"main", "https://sub." + panel.host + puerto + "/", false},
      {"main", "http://" + panel.host + puerto + "/", false},
      {"main", "https://" + panel.host + ":" + std::to_string(panel.puerto + 1u) + "/", false},
      {"main", "https://" + panel.host + ".example.com" + puerto + "/", false},
      {"main", "about:blank", false},
      {"main", "data:text/html,<p>hola</p>", false},
      {"main", "blob:null/abc", false},
      {"main", "brevantix://otro/", false},
      {"main", "not a url", false},
      {"tabla-mvps", panel.texto() + "/", false},
  };
  for (const auto& c : casos) {
    // A new bench and view for each row, so the message list starts empty and id 1 can be used
    // again.
    Banco b;
    // Only the top document reaches the view's handler, so the view shows the sender.
    WebViewFalsa vista(c.fuente);
    b.conectar(vista, c.ventana).recibir_texto(c.fuente, peticion(1, "version_de_la_app"));
    // One message in both outcomes: a refused request is answered, not left in silence.
    ASSERT_EQ(vista.mensajes.size(), 1u) << c.fuente;
    EXPECT_EQ(vista.mensajes[0], c.concedido ? concedida : denegada) << c.ventana << " " << c.fuente;
  }
}

// Three requests follow one navigation. The first comes from the panel before the new document
// begins and is granted; the second comes from the panel afterwards and is dropped; the third
// comes from the new document and is refused by its own origin.
TEST(puente_webview2, ElOrigenEsElDelDocumentoQueEnviaNoElDeLaVista) {
  const std::string panel = config::origen_panel().texto();
  Banco b;
  WebViewFalsa vista(panel + "/");
  b.conectar(vista, "main");
  // The page asked to leave: the old document still talks while the navigation starts.
  ASSERT_TRUE(vista.navegar_a("https://example.com/", false));
  // The view has already been told to leave, yet the panel's document is still the current one.
  // Judging by the navigation's target would refuse a request the panel may make.
  vista.recibir_texto(panel + "/", peticion(1, "version_de_la_app"));
  // Once the new document has begun, the old one's messages (which may still arrive) reach nobody.
  vista.cargar_documento();
  vista.recibir_texto(panel + "/", peticion(2, "version_de_la_app"));
  vista.recibir_texto("https://example.com/", peticion(3, "version_de_la_app"));

  EXPECT_EQ(vista.mensajes, (std::vector<std::string>{concedida, "3:eCommand version_de_la_app not allowed by ACL"}));
  // Two and not three: the late message with id 2 was dropped before the handler, so it was
  // neither judged nor answered.
  ASSERT_EQ(b.recibidas.size(), 2u);
  EXPECT_EQ(b.recibidas[0].remitente.origen, panel);
  EXPECT_EQ(b.recibidas[1].remitente.origen, "https://example.com");
}

TEST(puente_webview2, LaRespuestaVaALaVistaYAlDocumentoQuePreguntaronUnaVez) {
  const std::string panel = config::origen_panel().texto();
  Banco b;
  WebViewFalsa principal(panel + "/"), salida(panel + "/salida");
  b.conectar(principal, "main");
  b.conectar(salida, "salida");
  // Set after both views are connected and before the first request: from here on the handler
  // keeps the responders, and diferidas holds ids 7, 8 and 9 at indexes 0, 1 and 2.
  b.diferir = true;
  salida.recibir_texto(panel + "/salida", peticion(7, "version_de_la_app"));
  principal.recibir_texto(panel + "/", peticion(8, "version_de_la_app"));
  principal.recibir_texto(panel + "/", peticion(9, "version_de_la_app"));
  ASSERT_EQ(b.diferidas.size(), 3u);
  EXPECT_EQ(b.recibidas[0].remitente.ventana, "salida");

  b.diferidas[0](fallo("sin red"));
  b.diferidas[0](JsonOrdenado("otra vez"));  // a second answer is dropped
  principal.cargar_documento();              // the document that sent 8 and 9 is gone
  // Id 8 came from the main window, which has since loaded another document. The window is open
  // and would take the message, so the document has to be part of what a reply remembers.
  b.diferidas[1](JsonOrdenado(1));
  b.cerrar("salida");
  // Id 9 is answered after the other window has closed. Its own document went earlier, so calling
  // the responder must do nothing.
  b.diferidas[2](JsonOrdenado(2));

  // One reply for id 7: the first answer arrived, and the second call to the same responder added
  // nothing.
  EXPECT_EQ(salida.mensajes, std::vector<std::string>{"7:esin red"});
  EXPECT_TRUE(principal.mensajes.empty());
}

TEST(puente_webview2, UnaRespuestaNuncaLlegaAOtroDocumento) {
  // The panel's page asks for the saved sign-in; the view then shows another site's page. The IDL promises
  // no order between the leaving document's messages and the next one's ContentLoading: both are met.
  const std::string panel = config::origen_panel().texto() + "/";
  const std::string ajena = "https://otro-sitio.example/";
  struct Caso {
    std::string nombre;
    bool mensaje_antes_del_documento;
  };
  for (const Caso& c : {Caso{"message, then the next document", true}, Caso{"the next document, then the message", false}}) {
    SCOPED_TRACE(c.nombre);
    Banco b;
    // The replies have to be held back, since an immediate one would reach the panel's document
    // before the view moved on.
    b.diferir = true;
    WebViewFalsa vista(panel);
    b.conectar(vista, "main");
    ASSERT_TRUE(vista.navegar_a(ajena, false));
    if (c.mensaje_antes_del_documento) {
      vista.recibir_texto(panel, peticion(1, "leer_clave"));
      vista.cargar_documento();
    } else {
      vista.cargar_documento();
      vista.recibir_texto(panel, peticion(1, "leer_clave"));
    }
    // When the message came first, its responder is held here and is called once its document is
    // gone. When the document came first, the message is dropped on arrival, as in the tests
    // above, and there may be nothing to call.
    for (auto& r : b.diferidas) r(JsonOrdenado{{"correo", "a@b.c"}, {"clave", "secreta"}});
    // The new document asks too, with the same id: only its own reply reaches it.
    vista.recibir_texto(ajena, peticion(1, "version_de_la_app"));
    // The new document's request was refused at once and added no responder, so this calls the
    // earlier ones a second time. They must stay silent although an id equal to theirs has just
    // been used.
    for (auto& r : b.diferidas) r(JsonOrdenado("respondida"));
    EXPECT_EQ(vista.mensajes, std::vector<std::string>{"1:eCommand version_de_la_app not allowed by ACL"});
  }
}

// Listening is an ordinary request, judged by the same access check. The shell then keeps who
// listens to what, and emitir runs a script in the documents that asked for that event.
TEST(puente_webview2, LosEventosLleganATodaPaginaQueEscuchaYANingunaOtra) {
  const std::string panel = config::origen_panel().texto();
  Banco b;
  WebViewFalsa principal(panel + "/"), salida(panel + "/salida"), tabla("brevantix://localhost/tabla");
  b.conectar(principal, "main");
  b.conectar(salida, "salida");
  b.conectar(tabla, "tabla-mvps");
  principal.recibir_texto(panel + "/", peticion(1, "event.listen", R"({"event":"gift"})"));
  salida.recibir_texto(panel + "/salida", peticion(1, "event.listen", R"({"event":"gift"})"));
  tabla.recibir_texto("brevantix://localhost/tabla", peticion(1, "event.listen", R"({"event":"gift"})"));
  principal.recibir_texto(panel + "/", peticion(2, "event.listen", R"({"event":"like"})"));
  // The main window asked for two events and got one answer for each request.
  ASSERT_EQ(principal.mensajes.size(), 2u);
  EXPECT_TRUE(principal.mensajes[0].starts_with("1:v"));
  ASSERT_EQ(tabla.mensajes.size(), 1u);
  EXPECT_TRUE(tabla.mensajes[0].starts_with("1:e")) << "tabla-mvps may not listen";

  b.shell.emitir("gift", JsonOrdenado{{"n", 3}});
  // The expected script comes from the same function the bridge's code offers, with the listeners'
  // origin in its list; the full text is compared, so another event name, payload or origin fails
  // the test.
  const std::string esperado = guion_de_evento("gift", JsonOrdenado{{"n", 3}}, {panel});
  EXPECT_EQ(principal.guiones_ejecutados, std::vector<std::string>{esperado});
  EXPECT_EQ(salida.guiones_ejecutados, std::vector<std::string>{esperado});
  EXPECT_TRUE(tabla.guiones_ejecutados.empty());

  // A new document in the main window listens to nothing until it asks.
  principal.cargar_documento();
  b.shell.emitir("like", JsonOrdenado(nullptr));
  b.shell.emitir("gift", JsonOrdenado(nullptr));
  // The main window keeps the single script from before the reload: the new document inherited
  // neither listener. The other window did not reload, so it gets its second gift and nothing for
  // like, which it never asked for.
  EXPECT_EQ(principal.guiones_ejecutados.size(), 1u);
  EXPECT_EQ(salida.guiones_ejecutados.size(), 2u);
}

TEST(puente_webview2, CadaVistaRecibeElGuionDeLaPaginaYSusAjustes) {
  Banco b;
  WebViewFalsa vista;
  b.conectar(vista, "main");
  // Both content and order are fixed: the sender comes first and the page script second.
  EXPECT_EQ(vista.guiones_al_crear_documento,
            (std::vector<std::string>{guion_del_emisor_webview2, guion_de_pagina_webview2()}));
  EXPECT_TRUE(vista.guiones_al_crear_documento[1].ends_with(guion_del_mundo_principal));
  // The whole map is compared, so a setting the bridge starts or stops writing shows up here.
  // Settings such as IsZoomControlEnabled belong to the shell with real windows and are absent.
  EXPECT_EQ(vista.ajustes.puestos, (std::map<std::string, bool>{{"AreDevToolsEnabled", false},
                                                               {"AreHostObjectsAllowed", false},
                                                               {"IsScriptEnabled", true},
                                                               {"IsWebMessageEnabled", true}}));
  EXPECT_TRUE(vista.navegaciones.empty());

  // The false makes a fake without ICoreWebView2_4. The creation must fail with a text that names
  // the interface, not go on with fewer guards.
  WebViewFalsa antigua("about:blank", false);
  auto r = b.crear(antigua, "salida");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "WebView2: the runtime is too old (ICoreWebView2_4 is missing)");
}

TEST(puente_webview2, NiDescargasNiVentanasNiPermisosQueLaPaginaPidaPorSiMisma) {
  Banco b;
  WebViewFalsa vista(config::origen_panel().texto() + "/");
  b.conectar(vista, "main");
  const auto descarga = vista.empezar_descarga();
  // Two separate answers: cancelling stops the download, and marking it handled keeps the
  // runtime's own download dialog away.
  EXPECT_TRUE(descarga.cancelada);
  EXPECT_TRUE(descarga.manejada);
  const auto ventana = vista.pedir_ventana("https://example.com/");
  EXPECT_TRUE(ventana.manejada);
  // Handled without a new window means that the runtime opens none; without the mark it would open
  // a popup of its own.
  EXPECT_EQ(ventana.nueva, nullptr);
  // Every kind the runtime names, the unknown kind (what a request of a kind it names none for, pointer lock's
  // if it asks, arrives as) and one a later runtime may add.
  for (int clase = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION; clase <= COREWEBVIEW2_PERMISSION_KIND_PERSISTENT_STORAGE + 1;
       ++clase) {
    // The state has to be an explicit denial, because the default state lets the runtime ask the
    // user.
    EXPECT_EQ(vista.pedir_permiso(static_cast<COREWEBVIEW2_PERMISSION_KIND>(clase)), COREWEBVIEW2_PERMISSION_STATE_DENY) << clase;
  }
  // Screen capture asks through its own event.
  const auto captura = vista.empezar_captura();
  EXPECT_TRUE(captura.cancelada);
  EXPECT_TRUE(captura.manejada);

  // Closing the window gives every handler and reference back.
  EXPECT_GT(vista.manejadores(), 0u);
  b.cerrar("main");
  // The bridge had handlers before the close, so reaching zero shows that it removed them; the
  // reference counts at 1 show that it also released what it took from the view and its settings.
  EXPECT_EQ(vista.manejadores(), 0u);
  EXPECT_EQ(vista.referencias, 1u);
  EXPECT_EQ(vista.ajustes.referencias, 1u);
}

TEST(puente_webview2, UnaPaginaRemotaNoLlegaALasPaginasPropiasNiAArchivos) {
  const std::string panel = config::origen_panel().texto() + "/";
  struct Caso {
    std::string desde;
    std::string destino;
    bool redireccion;
    bool permitida;
  };
  // The verdict depends on the document that navigates as well as on the target. The same own page
  // is open to about:blank and to another own page, but closed to the panel and to a redirect,
  // which a server chose.
  const std::vector<Caso> casos = {
      {panel, "brevantix://localhost/", false, false},
      {panel, "BREVANTIX://localhost/index.html", false, false},
      {panel, "file:///C:/Windows/win.ini", false, false},
      {panel, "https://example.com/", false, true},
      {"about:blank", "brevantix://localhost/", true, false},  // a server's redirect
      {"about:blank", "brevantix://localhost/", false, true},
      {"brevantix://localhost/", "brevantix://localhost/tabla", false, true},
      {"brevantix://localhost/", panel, false, true},
  };
  for (const auto& c : casos) {
    Banco b;
    WebViewFalsa vista(c.desde);
    b.conectar(vista, "main");
    // The second argument lets the navigation finish loading; tests that need the moment between
    // start and new document pass false.
    EXPECT_EQ(vista.navegar_a(c.destino, true, c.redireccion), c.permitida) << c.desde << " -> " << c.destino;
  }

  Banco b;
  WebViewFalsa vista(panel);
  b.conectar(vista, "main");
  EXPECT_FALSE(vista.navegar_marco("brevantix://localhost/"));
  EXPECT_TRUE(vista.navegar_marco("https://example.com/"));
  // The program's own load is not a page's navigation, once.
  ASSERT_TRUE(b.shell.ventana("main")->navegar("brevantix://localhost"));
  // The program's load reaches the fake's document through the message loop, so without this the
  // address checked below would still be the old one.
  atender_mensajes();
  EXPECT_EQ(vista.navegaciones, std::vector<std::string>{"brevantix://localhost"});
  EXPECT_EQ(vista.fuente, "brevantix://localhost");
  // The address is put back by hand, with no navigation in between, so that the next line tests
  // one thing: the permission given to the program's own load has been used up and does not cover
  // a page's attempt.
  vista.fuente = panel;
  EXPECT_FALSE(vista.navegar_a("brevantix://localhost/"));
}

// A frame of another origin inside the panel may set `top.location`; the main window's top document leaves
// the trusted origins only when a trusted document sent it, as the request's referrer says.
TEST(puente_webview2, ElDocumentoPrincipalSoloSaleDeLosOrigenesDeConfianzaSiElPanelLoManda) {
  const std::string panel = config::origen_panel().texto();
  const std::string marco = "https://127.0.0.1:48802";
  struct Caso {
    std::string destino;
    std::map<std::string, std::string> cabeceras;
    bool permitida;
  };
  // The referrer matters when the target lies outside the trusted origins; a move within them, or
  // to about:blank, passes without one. The third row writes the header's name in lower case,
  // since header names do not depend on case.
  const std::vector<Caso> casos = {
      {marco + "/acceso", {{"Referer", marco + "/widget"}}, false},
      {marco + "/acceso", {}, false},  // no referrer: who sent it cannot be told
      {marco + "/acceso", {{"referer", panel + "/tablero"}}, true},
      {"https://example.com/", {{"Referer", panel + "/"}}, true},
      {panel + "/otra", {}, true},
      {"about:blank", {}, true},
  };
  for (const auto& c : casos) {
    Banco b;
    WebViewFalsa vista(panel + "/");
    // The third argument gives the window its trusted origins. With an empty list, as in the other
    // tests, this rule does not apply.
    b.conectar(vista, "main", {panel});
    EXPECT_EQ(vista.navegar_a(c.destino, true, false, c.cabeceras), c.permitida) << c.destino;
  }
  // Frames, and windows that keep to no origin, are not held by it.
  Banco b;
  WebViewFalsa principal(panel + "/");
  b.conectar(principal, "main", {panel});
  EXPECT_TRUE(principal.navegar_marco(marco + "/acceso"));
  WebViewFalsa libre(panel + "/");
  b.conectar(libre, "salida");
  // The same target and referrer as the first refused row, allowed here because this window was
  // created without trusted origins.
  EXPECT_TRUE(libre.navegar_a(marco + "/acceso", true, false, {{"Referer", marco + "/widget"}}));
}

// The page server is used directly, without bench or shell. A request for the index calls the page
// function; other addresses are answered without it.
TEST(puente_webview2, LasPaginasPropiasSeSirvenConLaPoliticaDeContenido) {
  WebViewFalsa vista;
  dobles::webview2::EntornoFalso entorno;
  int hechas = 0;
  bool fallar = false;
  {
    // The server lives in this inner block so that its destruction comes before the last four
    // checks, which look at what it left registered on the view and the environment.
    auto servidor = ServidorDePaginasPropias::servir(&vista, &entorno,
                                                     {"brevantix",
                                                      [&] {
                                                        ++hechas;
                                                        if (fallar) throw std::runtime_error("sin página");
                                                        return std::string("<p>hola</p>");
                                                      },
                                                      "default-src 'self'"});
    ASSERT_TRUE(servidor) << servidor.error();
    EXPECT_EQ(vista.filtros_de_recursos, std::vector<std::string>{"brevantix://localhost/*"});
    // Three spellings of the same page: the root, its file name, and the root with a query, which
    // does not count when the page is chosen.
    for (std::string indice : {"brevantix://localhost/", "brevantix://localhost/index.html", "brevantix://localhost/?x=1"}) {
      const auto r = vista.pedir_recurso(indice);
      ASSERT_TRUE(r) << indice;
      EXPECT_EQ(r->estado, 200) << indice;
      EXPECT_EQ(r->cuerpo, "<p>hola</p>");
      EXPECT_EQ(r->cabeceras, "Content-Type: text/html\r\nContent-Security-Policy: default-src 'self'");
    }
    // Unknown paths, another host and another scheme still get a response, a 404, instead of being
    // left to the runtime.
    for (std::string otra : {"brevantix://localhost/otra.js", "brevantix://otro/", "https://example.com/"}) {
      const auto r = vista.pedir_recurso(otra);
      ASSERT_TRUE(r) << otra;
      EXPECT_EQ(r->estado, 404) << otra;
      EXPECT_EQ(r->cabeceras.find("Content-Security-Policy"), std::string::npos);
    }
    // One call for each index request: the page is made anew every time, and the three 404 answers
    // made none.
    EXPECT_EQ(hechas, 3);
    fallar = true;
    const auto r = vista.pedir_recurso("brevantix://localhost/");
    ASSERT_TRUE(r);
    // The page function throws here. The exception has to end as a 500 inside the handler, since
    // the handler is called through COM, which exceptions must not cross.
    EXPECT_EQ(r->estado, 500);
  }
  EXPECT_TRUE(vista.filtros_de_recursos.empty());
  EXPECT_EQ(vista.manejadores(), 0u);
  EXPECT_EQ(vista.referencias, 1u);
  EXPECT_EQ(entorno.referencias, 1u);
}

TEST(puente_webview2, MensajesQueNoSonPeticionesSeIgnoranYLosBytesLleganAparte) {
  const std::string panel = config::origen_panel().texto();
  Banco b;
  WebViewFalsa vista(panel + "/");
  b.conectar(vista, "main");
  // In order: empty, no line feed, an id that is not a number, an empty id, a command without
  // quotes, a negative id, and a space between id and line feed. Each spoils one part of the
  // request format.
  for (std::string malo : {"", "1", "x\n\"version_de_la_app\"{}", "\n\"version_de_la_app\"{}", "1\nversion_de_la_app{}",
                           "-1\n\"version_de_la_app\"{}", "1 \n\"version_de_la_app\"{}"}) {
    vista.recibir_texto(panel + "/", malo);
  }
  // The JSON form is an array with the request first and then pairs of key and bytes. These are no
  // array, an empty one, a key without bytes, bytes that are not a string, and a character of
  // value 256, which fits no byte.
  for (std::string malo : {"{}", "[]", R"(["1\n\"a\"{}","k"])", R"(["1\n\"a\"{}","k",3])", R"(["1\n\"a\"{}","k","\u0100"])"}) {
    vista.recibir_json(panel + "/", malo);
  }
  EXPECT_TRUE(vista.mensajes.empty());
  // The messages stop in the bridge: the handler sees nothing, and the page gets no error either.
  EXPECT_TRUE(b.recibidas.empty());

  // Each character of the bytes string stands for one byte, so the codes 0, 1 and 255 become those
  // three bytes, the zero included. They arrive beside the arguments under their key, while the
  // arguments keep the empty array the page wrote.
  vista.recibir_json(panel + "/", R"(["5\n\"version_de_la_app\"{\"datos\":[]}","datos","\u0000\u0001\u00ff"])");
  ASSERT_EQ(b.recibidas.size(), 1u);
  EXPECT_EQ(b.recibidas[0].argumentos, R"({"datos":[]})");
  ASSERT_EQ(b.recibidas[0].adjuntos.size(), 1u);
  EXPECT_EQ(b.recibidas[0].adjuntos[0].clave, "datos");
  EXPECT_EQ(b.recibidas[0].adjuntos[0].bytes, (std::vector<std::uint8_t>{0, 1, 255}));
  EXPECT_EQ(vista.mensajes, std::vector<std::string>{"5:v\"version_de_la_app\""});
}

}  // namespace
}  // namespace brevantix::windows
