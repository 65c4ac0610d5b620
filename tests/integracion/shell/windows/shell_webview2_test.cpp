// The WebView2 shell over the fakes of tests/dobles with real Win32 windows: the environment and its
// options, one controller per window filling it, the page scripts, the user agent on the main window only,
// the program's own pages, the run loop ending with the last window or `salir`, and a missing runtime.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <thread>

#include "dobles/carpetas_doble.hpp"
#include "salida/comandos_de_salida.hpp"

#include "config/origenes.hpp"
#include "dobles/webview2_doble.hpp"
#include "main/arranque.hpp"
#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/shell_win32.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using dobles::webview2::ControladorFalso;
using dobles::webview2::EntornoFalso;

// Plain copies of one scheme registration, because the COM objects they are read from are released
// before the factory returns.
struct EsquemaVisto {
  std::string nombre;
  bool seguro;
  bool con_host;
  UINT32 origenes_permitidos;
};

// The loader as the shell sees it: records what it was given and answers with the fake environment.
struct Fabrica {
  // Also holds the fake controllers in order of creation, which is how the tests reach a window's
  // web view: index 0 is the first window made.
  EntornoFalso entorno;
  HRESULT al_llamar = S_OK;     // what the call itself returns
  HRESULT al_responder = S_OK;  // what the completion reports
  HiloUi* diferir = nullptr;   // answer through this queue instead of at once
  int llamadas = 0;
  std::string carpeta;
  std::string argumentos;
  std::vector<EsquemaVisto> esquemas;

  // The returned function captures this object, so a Fabrica has to outlive the shell it is given
  // to; the tests declare it first. Each call overwrites carpeta and argumentos but adds to
  // esquemas.
  FabricaDeEntorno funcion() {
    return [this](PCWSTR datos, ICoreWebView2EnvironmentOptions* opciones,
                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* al_crear) -> HRESULT {
      ++llamadas;
      carpeta = datos ? a_utf8(datos) : "";
      // The getter hands over memory that the caller must free with CoTaskMemFree, which accepts
      // null, so the call is right even when the getter failed.
      LPWSTR a = nullptr;
      if (SUCCEEDED(opciones->get_AdditionalBrowserArguments(&a))) argumentos = a_utf8(a);
      CoTaskMemFree(a);
      // Custom schemes are not part of the base options interface; they are asked for through this
      // later one. If the options lack it, esquemas stays empty.
      Ref<ICoreWebView2EnvironmentOptions4> opciones_4;
      if (SUCCEEDED(opciones->QueryInterface(IID_ICoreWebView2EnvironmentOptions4, reinterpret_cast<void**>(opciones_4.out())))) {
        UINT32 n = 0;
        ICoreWebView2CustomSchemeRegistration** lista = nullptr;
        opciones_4->GetCustomSchemeRegistrations(&n, &lista);
        for (UINT32 i = 0; i < n; ++i) {
          LPWSTR nombre = nullptr;
          BOOL seguro = FALSE, con_host = FALSE;
          // A starting value that the shell would not give, so a call that leaves the count
          // untouched cannot pass for an empty list of origins.
          UINT32 cuantos = 99;
          LPWSTR* origenes = nullptr;
          lista[i]->get_SchemeName(&nombre);
          lista[i]->get_TreatAsSecure(&seguro);
          lista[i]->get_HasAuthorityComponent(&con_host);
          lista[i]->GetAllowedOrigins(&cuantos, &origenes);
          esquemas.push_back({a_utf8(nombre), seguro != FALSE, con_host != FALSE, cuantos});
          CoTaskMemFree(nombre);
          CoTaskMemFree(origenes);
          // Each element of the array carries its own reference, and the array itself is a
          // separate allocation, freed after the loop.
          lista[i]->Release();
        }
        CoTaskMemFree(lista);
      }
      // A call that fails outright never invokes the completion handler, unlike a failure reported
      // through al_responder, which arrives as a completion without an environment.
      if (FAILED(al_llamar)) return al_llamar;
      if (!diferir) return al_crear->Invoke(al_responder, SUCCEEDED(al_responder) ? &entorno : nullptr);
      // As the runtime does: the answer comes later, from the thread's message loop.
      al_crear->AddRef();
      // The handler is kept alive by the reference just added, since the caller may drop its own
      // as soon as this function returns; the reference goes once the handler has been invoked.
      // al_responder is read when the work runs, not when it is queued.
      diferir->publicar([this, al_crear] {
        al_crear->Invoke(al_responder, SUCCEEDED(al_responder) ? &entorno : nullptr);
        al_crear->Release();
      });
      return S_OK;
    };
  }
};

// Settings shared by the tests. The program's scheme is left at its default, which the tests see
// as brevantix.
AjustesDelShell ajustes_de_prueba() {
  AjustesDelShell a;
  a.nombre_de_la_app = "Brevantix";
  a.version_de_la_app = "0.6.2";
  a.pagina_de_carga = [] { return std::string("<p>hola</p>"); };
  a.politica_de_contenido = "default-src 'self'";
  a.datos_web = std::filesystem::path(L"C:\\datos\\com.quorvant.brevantix\\webview");
  return a;
}

// The main window: the panel's address and a user agent of its own. The tests compare against a
// fresh call of this function, so its values are both input and expectation.
AjustesDeVentana principal() {
  AjustesDeVentana a;
  a.etiqueta = "main";
  a.direccion = config::origen_panel().texto() + "/";
  a.titulo = "Brevantix";
  a.tamano = {800, 600};
  a.agente_de_usuario = "Mozilla/5.0 BrevantixEscritorio/1.0 (aplicación instalada de Brevantix)";
  return a;
}

// The output window turns off most of what a window has by default. Its title is also what one
// test searches for to see that no window was left behind.
AjustesDeVentana salida() {
  AjustesDeVentana a;
  a.etiqueta = "salida";
  a.direccion = config::origen_panel().texto() + "/salida";
  a.titulo = "Salida";
  a.tamano = {300, 400};
  a.centrada = false;
  a.decoraciones = false;
  a.redimensionable = false;
  a.enfocar_al_mostrar = false;
  a.en_barra_de_tareas = true;
  return a;
}

// Runs the thread's messages until none is waiting: the fakes' later answers (a navigation) arrive.
void atender_mensajes() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

RECT interior(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

// RECT is a plain C struct without an equality operator, so the four sides are compared here.
bool igual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(shell_webview, ElEntornoSeCreaUnaVezConSuCarpetaYSusOpciones) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  // Starting again must succeed without doing the work twice: the loader is still called once.
  ASSERT_TRUE(shell.iniciar());
  EXPECT_EQ(f.llamadas, 1);
  EXPECT_EQ(f.carpeta, "C:\\datos\\com.quorvant.brevantix\\webview");
  // Covered windows keep painting: the output window is captured while others cover it.
  EXPECT_EQ(f.argumentos,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection,CalculateNativeWinOcclusion"
            " --disable-backgrounding-occluded-windows --autoplay-policy=no-user-gesture-required");
  ASSERT_EQ(f.esquemas.size(), 1u);
  EXPECT_EQ(f.esquemas[0].nombre, "brevantix");
  EXPECT_TRUE(f.esquemas[0].seguro);
  EXPECT_TRUE(f.esquemas[0].con_host);
  // The recorder starts this count at 99, so zero means that the shell did answer, with no other
  // origin allowed to use the scheme.
  EXPECT_EQ(f.esquemas[0].origenes_permitidos, 0u);
}

// The shell takes the program's scheme from its settings, not from the build's configuration: every use of it
// (registration, the pages it serves, the navigation rules) follows what it was handed.
TEST(shell_webview, ElEsquemaPropioEsElDeSusAjustes) {
  Fabrica f;
  auto ajustes = ajustes_de_prueba();
  // A name different from the configured one, so a place that still read the configuration would
  // show up in the filter, the served page or the navigation rule below.
  ajustes.esquema_propio = "otro";
  ShellWin32 shell(std::move(ajustes), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  ASSERT_EQ(f.esquemas.size(), 1u);
  EXPECT_EQ(f.esquemas[0].nombre, "otro");
  auto main = shell.crear_ventana(principal());
  ASSERT_TRUE(main) << main.error();
  ASSERT_EQ(f.entorno.controladores.size(), 1u);
  dobles::webview2::WebViewFalsa& vista = f.entorno.controladores[0]->vista;
  EXPECT_EQ(vista.filtros_de_recursos, std::vector<std::string>{"otro://localhost/*"});
  auto pagina = vista.pedir_recurso("otro://localhost/");
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->cuerpo, "<p>hola</p>");
  // The view has to stand on a remote page first, because the program's pages are refused
  // according to the document that navigates.
  ASSERT_TRUE(vista.navegar_a(config::origen_panel().texto() + "/"));
  EXPECT_FALSE(vista.navegar_a("otro://localhost/index.html")) << "a remote page reached the program's own pages";
}

// With an answer that comes through the message queue, iniciar has to pump messages while it
// waits; merely blocking the thread would keep the answer from ever being delivered.
TEST(shell_webview, LaRespuestaDelRuntimeSeEsperaConLosMensajesDelHilo) {
  {
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    // The shell is itself a queue for the UI thread, so the completion is posted to the very
    // thread that waits for it inside iniciar. This can be set after construction because the
    // loader is first called by iniciar.
    f.diferir = &shell;
    auto r = shell.iniciar();
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(shell.crear_ventana(principal()));
  }
  {
    // Told to quit while waiting for a runtime that never answers: the start fails, and the quit is left
    // for the loop that follows.
    struct Nunca final : HiloUi {
      // A queue that discards its work, so the completion never comes and the quit message is what
      // ends the wait.
      bool en_hilo_ui() const override { return false; }
      void publicar(std::function<void()>) override {}
    } nunca;
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    f.diferir = &nunca;
    PostQuitMessage(3);
    auto r = shell.iniciar();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the window system is shutting down");
    MSG m;
    // The wait has taken WM_QUIT off the queue to notice it, so it must post it again with the
    // same exit code, here 3. Otherwise the loop that follows would never learn that it should
    // end.
    EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
  }
}

TEST(shell_webview, SinRuntimeElArranqueFallaConUnTextoClaro) {
  struct Caso {
    HRESULT al_llamar, al_responder;
    std::string texto;
  };
  // The same missing runtime is reported once by the call and once by the completion, and both
  // must give the same text. A loader that cannot be found has its own message, and other codes
  // fall back to the system's description.
  const Caso casos[] = {
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), S_OK, texto_sin_runtime},
      {S_OK, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), texto_sin_runtime},
      {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), S_OK, "WebView2Loader.dll could not be loaded from the program's folder"},
      {E_ACCESSDENIED, S_OK, "WebView2: creating the environment failed: " + texto_de_error(static_cast<unsigned long>(E_ACCESSDENIED))},
  };
  for (const auto& c : casos) {
    Fabrica f;
    f.al_llamar = c.al_llamar;
    f.al_responder = c.al_responder;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    auto r = shell.iniciar();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.texto);
    // A failed start leaves the shell as if not started, so the creation is refused with its own
    // error instead of using an environment that does not exist.
    auto v = shell.crear_ventana(principal());
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(), "the window system has not been started");
  }
}

TEST(shell_webview, CadaVentanaTieneSuControladorQueLaLlenaYSuVistaPreparada) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  auto main = shell.crear_ventana(principal());
  ASSERT_TRUE(main) << main.error();
  auto out = shell.crear_ventana(salida());
  ASSERT_TRUE(out) << out.error();
  auto repetida = shell.crear_ventana(salida());
  ASSERT_FALSE(repetida);
  EXPECT_EQ(repetida.error(), "a window with label `salida` already exists");
  // The refused duplicate is not in the list: the label is checked before a controller is asked
  // for.
  ASSERT_EQ(f.entorno.controladores.size(), 2u);

  ControladorFalso& c_main = *f.entorno.controladores[0];
  ControladorFalso& c_salida = *f.entorno.controladores[1];
  for (ControladorFalso* c : {&c_main, &c_salida}) {
    ASSERT_TRUE(IsWindow(c->padre));
    ASSERT_TRUE(c->limites);
    // The controller's bounds are in the parent's client coordinates, so filling the window means
    // matching its client rectangle, borders excluded.
    EXPECT_TRUE(igual(*c->limites, interior(c->padre)));
    EXPECT_TRUE(c->visible);
    EXPECT_TRUE(IsWindowVisible(c->padre));
    EXPECT_EQ(c->vista.guiones_al_crear_documento.size(), 2u) << "the sender and the page script";
    EXPECT_EQ(c->vista.ajustes.puestos["AreDevToolsEnabled"], false);
    EXPECT_EQ(c->vista.ajustes.puestos["IsZoomControlEnabled"], false);
    EXPECT_EQ(c->vista.filtros_de_recursos, std::vector<std::string>{std::string(config::origen_propio) + "/*"});
  }
  EXPECT_EQ(c_main.vista.ajustes.agente_de_usuario, principal().agente_de_usuario);
  // No value at all, which means the setter was not called: the output window keeps the runtime's
  // own user agent.
  EXPECT_EQ(c_salida.vista.ajustes.agente_de_usuario, std::nullopt);
  EXPECT_EQ(c_main.vista.navegaciones, std::vector<std::string>{principal().direccion});
  EXPECT_EQ(c_salida.vista.navegaciones, std::vector<std::string>{salida().direccion});
  // The output window: frameless, on the taskbar, shown without taking focus, yet focusable afterwards.
  EXPECT_EQ(GetWindowLongPtrW(c_salida.padre, GWL_STYLE) & WS_POPUP, WS_POPUP);
  // WS_EX_APPWINDOW puts a window without a frame on the taskbar. WS_EX_TOOLWINDOW would hide it
  // there, and WS_EX_NOACTIVATE would stop a later click from giving it the focus.
  const auto extendido = GetWindowLongPtrW(c_salida.padre, GWL_EXSTYLE);
  EXPECT_NE(extendido & WS_EX_APPWINDOW, 0) << "listed on the taskbar";
  EXPECT_EQ(extendido & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW), 0);
  EXPECT_EQ(GetForegroundWindow(), c_main.padre) << "showing the output window left the focus where it was";
  ASSERT_TRUE((*out)->enfocar());
  EXPECT_EQ(GetForegroundWindow(), c_salida.padre);

  // The web view follows the window's size; the program's own pages are served with their policy.
  ASSERT_TRUE((*main)->fijar_tamano_fisico({640, 480}));
  auto t = (*main)->tamano_interior();
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (TamanoFisico{640, 480}));
  // No messages are pumped after the resize, so the bounds must have been updated by the time
  // fijar_tamano_fisico returns.
  EXPECT_TRUE(igual(*c_main.limites, RECT{0, 0, 640, 480}));
  auto pagina = c_main.vista.pedir_recurso(std::string(config::origen_propio) + "/");
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->cuerpo, "<p>hola</p>");
  EXPECT_NE(pagina->cabeceras.find("default-src 'self'"), std::string::npos) << pagina->cabeceras;

  // Titles and addresses through the Ventana, and a load the program asks for passes the page rules.
  ASSERT_TRUE((*main)->fijar_titulo("Brevantix v0.6.2 ñ"));
  // The ñ checks the trip from UTF-8 to the window's UTF-16 title and back.
  EXPECT_EQ((*main)->titulo().value_or(""), "Brevantix v0.6.2 ñ");
  ASSERT_TRUE((*out)->navegar(std::string(config::origen_propio) + "/"));
  // The address changes when the queued navigation is delivered; before this, direccion_actual
  // would still give the page the window was created with.
  atender_mensajes();
  EXPECT_EQ((*out)->direccion_actual().value_or(""), std::string(config::origen_propio) + "/");
}

TEST(shell_webview, LoQueSeVeriaEnElDirectoQuedaApagado) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  // The same output window with one flag changed, so the differences checked below come from
  // capturada.
  AjustesDeVentana capturada = salida();
  capturada.capturada = true;
  ASSERT_TRUE(shell.crear_ventana(principal()));
  ASSERT_TRUE(shell.crear_ventana(capturada));
  ASSERT_EQ(f.entorno.controladores.size(), 2u);
  // Set to false, not left at the runtime's default.
  const auto apagado = [](const ControladorFalso& c, const std::string& ajuste) {
    // The key is looked for first: a missing one means that the shell left the runtime's default,
    // which must count as a failure here, and at would throw.
    const auto& puestos = c.vista.ajustes.puestos;
    return puestos.contains(ajuste) && !puestos.at(ajuste);
  };
  for (auto& c : f.entorno.controladores) {
    EXPECT_TRUE(apagado(*c, "IsStatusBarEnabled")) << "no address bubble on hover";
    EXPECT_TRUE(apagado(*c, "IsPinchZoomEnabled"));
  }
  // The panel keeps the browser keys (reload) and the runtime's background; the captured window has neither.
  const ControladorFalso& panel = *f.entorno.controladores[0];
  const ControladorFalso& salida_capturada = *f.entorno.controladores[1];
  // A count of zero says that the setting was never written, which is different from being written
  // as true.
  EXPECT_EQ(panel.vista.ajustes.puestos.count("AreBrowserAcceleratorKeysEnabled"), 0u);
  EXPECT_FALSE(panel.fondo);
  EXPECT_TRUE(apagado(salida_capturada, "AreBrowserAcceleratorKeysEnabled"));
  ASSERT_TRUE(salida_capturada.fondo);
  const COREWEBVIEW2_COLOR fondo = *salida_capturada.fondo;
  // The colour is opaque, with alpha first as in the runtime's struct. It is copied into an array
  // of int because the struct has no equality and its bytes would print as characters.
  EXPECT_EQ((std::array<int, 4>{fondo.A, fondo.R, fondo.G, fondo.B}), (std::array<int, 4>{255, 0x08, 0x08, 0x0c}));
}

TEST(shell_webview, UnaPaginaCuyoProcesoCaeOSeCuelgaSeRecarga) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  ASSERT_TRUE(shell.crear_ventana(principal()));
  ASSERT_TRUE(shell.crear_ventana(salida()));
  struct Caso {
    COREWEBVIEW2_PROCESS_FAILED_KIND clase;
    int recargas;
  };
  // Only the page's own renderer needs a reload; the runtime replaces the others by itself.
  for (const Caso& c : {Caso{COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, 1},
                        Caso{COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE, 1},
                        Caso{COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED, 0},
                        Caso{COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.clase));
    for (auto& controlador : f.entorno.controladores) {
      // The counter goes on growing from case to case, so each failure is judged by the difference
      // it makes, in both windows.
      const int antes = controlador->vista.recargas;
      controlador->vista.fallar_proceso(c.clase);
      EXPECT_EQ(controlador->vista.recargas - antes, c.recargas);
    }
  }
}

// The browser process ends and takes every web view with it; the windows stay with their labels, and each
// gets a new web view from a new environment, wired as the first was and shown the address it showed.
TEST(shell_webview, SiCaeElNavegadorCadaVentanaTieneOtraVistaComoLaPrimera) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  std::vector<Solicitud> recibidas;
  shell.atender([&](Solicitud s, Responder r) {
    recibidas.push_back(s);
    r(JsonOrdenado(s.comando));
  });
  AjustesDeVentana capturada = salida();
  // One plain window and one captured one, so that the comparison below also covers settings and a
  // background that just one of them has.
  capturada.capturada = true;
  auto main = shell.crear_ventana(principal());
  auto out = shell.crear_ventana(capturada);
  ASSERT_TRUE(main && out);
  // The output window went on to the program's own page.
  const std::string propia = std::string(config::origen_propio) + "/";
  // The window now shows something other than its creation address. A new view built from the
  // settings alone would go back to the old page and fail the check on navegaciones.
  ASSERT_TRUE((*out)->navegar(propia));
  atender_mensajes();
  ASSERT_EQ(f.entorno.controladores.size(), 2u);
  const std::string argumentos = f.argumentos;
  std::vector<std::size_t> guardas;
  // The number of handlers on each first view, taken while everything works. It is the measure for
  // the replacements, and a guard that was not wired again would lower the count.
  for (auto& c : f.entorno.controladores) guardas.push_back(c->vista.manejadores());

  // The second round brings down the replacements, which shows that the new environment is watched
  // as the first one was.
  for (int caida = 1; caida <= 2; ++caida) {
    SCOPED_TRACE(caida);
    f.entorno.fallar_navegador();
    atender_mensajes();
    // The fake keeps dead controllers in the list, so it grows by two with each fall: 4 after the
    // first, 6 after the second. A view made twice for one window would push it past that.
    ASSERT_EQ(f.entorno.controladores.size(), 2u * (caida + 1)) << "one new web view per window, made once";
    EXPECT_EQ(f.llamadas, caida + 1) << "a new environment";
    EXPECT_EQ(f.argumentos, argumentos) << "with the same options";
    EXPECT_EQ(f.esquemas.size(), static_cast<std::size_t>(caida + 1));
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      // Controllers come in pairs, main window first. In round 2 the old pair is at 2 and 3 and
      // the new one at 4 and 5.
      const ControladorFalso& viejo = *f.entorno.controladores[2 * (caida - 1) + i];
      const ControladorFalso& nuevo = *f.entorno.controladores[2 * caida + i];
      EXPECT_EQ(nuevo.padre, viejo.padre) << "the same window";
      EXPECT_TRUE(IsWindowVisible(nuevo.padre));
      EXPECT_EQ(viejo.vista.manejadores(), 0u) << "the dead view is released";
      // A single reference left on the dead controller shows that the shell has let go of it,
      // though its window is still in use.
      EXPECT_EQ(viejo.referencias, 1u);
      EXPECT_EQ(viejo.vista.referencias, 1u);
      EXPECT_EQ(nuevo.vista.manejadores(), guardas[i]) << "every guard wired again";
      EXPECT_EQ(nuevo.vista.guiones_al_crear_documento, viejo.vista.guiones_al_crear_documento);
      EXPECT_EQ(nuevo.vista.ajustes.puestos, viejo.vista.ajustes.puestos);
      EXPECT_EQ(nuevo.vista.ajustes.agente_de_usuario, viejo.vista.ajustes.agente_de_usuario);
      EXPECT_EQ(nuevo.vista.filtros_de_recursos, std::vector<std::string>{std::string(config::origen_propio) + "/*"});
      // Just the captured window was given a background, so this expects none for the main window
      // and one for the other.
      EXPECT_EQ(nuevo.fondo.has_value(), viejo.fondo.has_value());
      EXPECT_TRUE(nuevo.visible);
      ASSERT_TRUE(nuevo.limites);
      EXPECT_TRUE(igual(*nuevo.limites, interior(nuevo.padre)));
    }
    ControladorFalso& c_main = *f.entorno.controladores[2 * caida];
    ControladorFalso& c_salida = *f.entorno.controladores[2 * caida + 1];
    EXPECT_EQ(c_main.vista.navegaciones, std::vector<std::string>{principal().direccion});
    // A single entry: the new view goes straight to the page last shown, without passing through
    // the creation address.
    EXPECT_EQ(c_salida.vista.navegaciones, std::vector<std::string>{propia});
    // The labels and the windows the program holds are the same, and work on the new views.
    ASSERT_TRUE(shell.ventana("main") && shell.ventana("salida"));
    EXPECT_EQ((*out)->direccion_actual().value_or(""), propia);
    // The Ventana was obtained before the browser fell, so the resize shows that it reaches the
    // current controller and not the one it began with.
    ASSERT_TRUE((*out)->fijar_tamano_fisico({200, 300}));
    EXPECT_TRUE(igual(*c_salida.limites, RECT{0, 0, 200, 300}));
    EXPECT_TRUE(c_salida.vista.pedir_recurso(propia)) << "the program's own pages are served again";
    // Requests are answered again, on the new view.
    const std::size_t antes = recibidas.size();
    c_main.vista.recibir_texto(config::origen_panel().texto() + "/", "7\n\"otra\"{}");
    // Counted as a difference because the list keeps the requests of the earlier round. Nobody
    // called atender again, so the handler given at the start has to survive the change of views.
    ASSERT_EQ(recibidas.size(), antes + 1);
    EXPECT_EQ(recibidas.back().remitente.ventana, "main");
    EXPECT_EQ(c_main.vista.mensajes, std::vector<std::string>{"7:v\"otra\""});
  }
}

TEST(shell_webview, LasPeticionesDeLasPaginasLleganAlManejadorYLaRespuestaASuVista) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  std::vector<Solicitud> recibidas;
  shell.atender([&](Solicitud s, Responder r) {
    recibidas.push_back(s);
    r(JsonOrdenado(s.comando));
  });
  ASSERT_TRUE(shell.crear_ventana(principal()));
  atender_mensajes();  // the first navigation
  auto& vista = f.entorno.controladores[0]->vista;
  const std::string panel = config::origen_panel().texto() + "/";
  vista.recibir_texto(panel, "4\n\"hola\"{}");
  ASSERT_EQ(recibidas.size(), 1u);
  EXPECT_EQ(recibidas[0].remitente.ventana, "main");
  // The page's address ends in a slash and the origin does not: what the handler gets is the
  // origin taken from the address.
  EXPECT_EQ(recibidas[0].remitente.origen, config::origen_panel().texto());
  EXPECT_EQ(vista.mensajes, std::vector<std::string>{"4:v\"hola\""});
}

TEST(shell_webview, ElBucleTerminaAlCerrarseLaUltimaVentanaYSueltaCadaVista) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  std::vector<std::string> abiertas_al_cerrar_main;
  std::thread cerrador;
  std::shared_ptr<Ventana> guardada;
  auto estado = shell.ejecutar([&]() -> Hecho {
    auto r = shell.crear_ventana(principal());
    if (!r) return fallo(r.error());
    // Keeps a reference beyond the window's life, for the checks made after the loop has ended.
    guardada = *r;
    if (auto r = shell.crear_ventana(salida()); !r) return fallo(r.error());
    // From another thread, as the program's commands do: main first, then the output window.
    cerrador = std::thread([&] {
      (void)shell.ventana("main")->cerrar();
      while (shell.ventana("main")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // By now the main window's label is gone. Finding the other one still registered shows that
      // closing the main window neither closes the rest nor ends the loop.
      if (shell.ventana("salida")) abiertas_al_cerrar_main.push_back("salida");
      (void)shell.ventana("salida")->cerrar();
    });
    // Success lets ejecutar go on to its message loop, which is what answers the closes asked for
    // by the thread.
    return {};
  });
  // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
  // that is still joinable ends the process.
  cerrador.join();
  ASSERT_TRUE(estado) << estado.error();
  EXPECT_EQ(*estado, 0);
  EXPECT_EQ(abiertas_al_cerrar_main, std::vector<std::string>{"salida"});
  // A Ventana kept past its window's end answers, and touches nothing.
  for (auto r : {guardada->fijar_titulo("x"), guardada->mostrar(), guardada->navegar("https://ejemplo.test/")}) {
    // The window is gone but its object is alive, so each operation must give the closed-window
    // error and not act on a handle that no longer exists.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), texto_ventana_cerrada);
  }
  for (auto& c : f.entorno.controladores) {
    EXPECT_TRUE(c->cerrado);
    EXPECT_FALSE(IsWindow(c->padre));
    EXPECT_EQ(c->referencias, 1u) << "the shell keeps no reference to a closed window's controller";
    EXPECT_EQ(c->vista.referencias, 1u) << "nor to its web view";
    EXPECT_EQ(c->vista.manejadores(), 0u);
  }
}

TEST(shell_webview, UnSegundoArranqueDevuelveLaPrincipalAlFrenteDesdeElHiloDeUi) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  bool restaurada = false, al_frente = false;
  std::thread segundo;
  auto estado = shell.ejecutar([&]() -> Hecho {
    if (auto r = shell.crear_ventana(principal()); !r) return fallo(r.error());
    if (auto r = shell.crear_ventana(salida()); !r) return fallo(r.error());
    HWND main = f.entorno.controladores[0]->padre;
    // Minimized on purpose: the second start then has to restore the window as well as bring it to
    // the front.
    ShowWindow(main, SW_MINIMIZE);
    // The single-instance service hands a later start over from its own thread.
    segundo = std::thread([&, main] {
      // The queue keeps the order of each thread, so the check sent next through en_ui runs after
      // this work, and waiting for it also keeps salir from coming too early.
      shell.publicar([&] { al_segundo_arranque(shell); });
      (void)en_ui(shell, [&]() -> Hecho {
        restaurada = !IsIconic(main) && IsWindowVisible(main);
        // The output window was created last, so the main window being in front is the work of
        // al_segundo_arranque.
        al_frente = GetForegroundWindow() == main;
        return {};
      });
      shell.salir();
    });
    return {};
  });
  segundo.join();
  ASSERT_TRUE(estado) << estado.error();
  EXPECT_TRUE(restaurada);
  EXPECT_TRUE(al_frente);
}

TEST(shell_webview, SalirCierraTodoYUnFalloAlPrepararVuelveComoResultado) {
  {
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    ASSERT_TRUE(shell.iniciar());
    auto estado = shell.ejecutar([&]() -> Hecho {
      if (auto r = shell.crear_ventana(principal()); !r) return fallo(r.error());
      if (auto r = shell.crear_ventana(salida()); !r) return fallo(r.error());
      // Asked for while still preparing, before the loop runs. The request has to be remembered,
      // or ejecutar would wait in its loop with nobody left to end it.
      shell.salir();
      return {};
    });
    ASSERT_TRUE(estado) << estado.error();
    EXPECT_EQ(*estado, 0);
    EXPECT_EQ(shell.ventana("main"), nullptr);
    EXPECT_EQ(shell.ventana("salida"), nullptr);
  }
  {
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    ASSERT_TRUE(shell.iniciar());
    auto estado = shell.ejecutar([&]() -> Hecho {
      (void)shell.crear_ventana(principal());
      // The error must come back as the result of ejecutar without the loop having run, and the
      // window already made must be destroyed on the way out.
      return fallo("no main window");
    });
    ASSERT_FALSE(estado);
    EXPECT_EQ(estado.error(), "no main window");
    EXPECT_FALSE(IsWindow(f.entorno.controladores[0]->padre));
  }
}

TEST(shell_webview, LaPrimeraNavegacionEsperaALosDosGuionesDeLaPagina) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  ASSERT_TRUE(shell.crear_ventana(principal()));
  auto& vista = f.entorno.controladores[0]->vista;
  EXPECT_EQ(vista.guiones_al_crear_documento.size(), 2u);
  // Scripts registered for new documents do not reach one that is already loading, so a navigation
  // started before both registrations are confirmed could show a page without its bridge.
  EXPECT_EQ(vista.guiones_pendientes_al_navegar, 0) << "both registrations had answered";
}

TEST(shell_webview, UnaCreacionFallidaNoDejaNadaYSeReintentaSalvoEstadoInvalido) {
  struct Caso {
    std::string nombre;
    // Each creation takes the next code; once the list is used up, creations succeed. One
    // E_UNEXPECTED therefore means a failure followed by a retry that works.
    std::vector<HRESULT> respuestas;  // of the controller creations, in order
    int entornos, pedidos;
    std::optional<std::string> fallo;
  };
  // The first and third rows make two environments and two requests, the original and one retry,
  // and no third attempt follows. An invalid state stops at one of each, since the same options
  // would meet the same conflict again.
  const Caso casos[] = {
      {"a failure: retried from a new environment", {E_UNEXPECTED}, 2, 2, std::nullopt},
      {"another environment's options: not retried", {HRESULT_FROM_WIN32(ERROR_INVALID_STATE)}, 1, 1,
       texto_de_fallo_webview2("CreateCoreWebView2Controller", HRESULT_FROM_WIN32(ERROR_INVALID_STATE))},
      {"failing again after the retry", {E_UNEXPECTED, E_UNEXPECTED}, 2, 2,
       texto_de_fallo_webview2("CreateCoreWebView2Controller", E_UNEXPECTED)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    ASSERT_TRUE(shell.iniciar());
    // Set after the start, so that the environment exists and the codes apply to the controller
    // requests of crear_ventana.
    f.entorno.respuestas = c.respuestas;
    auto r = shell.crear_ventana(salida());
    EXPECT_EQ(f.llamadas, c.entornos);
    EXPECT_EQ(f.entorno.pedidos, c.pedidos);
    if (!c.fallo) {
      ASSERT_TRUE(r) << r.error();
      continue;
    }
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), *c.fallo);
    // Nothing left behind: no window, and the label is free again.
    EXPECT_EQ(shell.ventana("salida"), nullptr);
    // Searches the top-level windows by title, since a window left behind without its label could
    // not be found through the shell.
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, nullptr, L"Salida"), nullptr);
    // The codes were used up by the failed call, so this creation meets no failure and succeeds if
    // the label was given back.
    EXPECT_TRUE(shell.crear_ventana(salida()));
  }
  {
    // A page script whose registration fails: the window is not made.
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    ASSERT_TRUE(shell.iniciar());
    // The failure is set from the queue and not directly in this callback, so that back() is the
    // controller of this very request by the time the work runs.
    f.entorno.al_pedir = [&] {
      shell.publicar([&] { f.entorno.controladores.back()->vista.fallo_de_guion = E_FAIL; });
    };
    auto r = shell.crear_ventana(salida());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), texto_de_fallo_webview2("AddScriptToExecuteOnDocumentCreated", E_FAIL));
    EXPECT_EQ(shell.ventana("salida"), nullptr);
    // The controller had been delivered when the script failed, so the window was already there
    // and has to be destroyed again.
    EXPECT_FALSE(IsWindow(f.entorno.controladores.back()->padre));
  }
}

// The output windows of this thread still open.
std::vector<HWND> salidas_abiertas() {
  std::vector<HWND> halladas;
  // Lists the windows of the calling thread, so it has to run on the UI thread; from a worker it
  // would find none. The callback is a plain function pointer without captures, so the vector
  // travels through the LPARAM.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM datos) -> BOOL {
        wchar_t titulo[64] = {};
        GetWindowTextW(hwnd, titulo, 64);
        if (std::wstring_view(titulo).starts_with(L"Brevantix Salida")) reinterpret_cast<std::vector<HWND>*>(datos)->push_back(hwnd);
        // TRUE goes on with the next window; FALSE would stop at the first match and hide a second
        // output window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&halladas));
  return halladas;
}

TEST(shell_webview, AbrirSalidasSolapadasDejaUnaSolaConTodasSusGuardas) {
  const std::string direccion = config::origen_panel().texto() + "/salida";
  // Two calls give the simplest overlap and twenty a crowd; each count gets its own shell and
  // environment.
  for (const int llamadas : {2, 20}) {
    SCOPED_TRACE(llamadas);
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    ASSERT_TRUE(shell.iniciar());
    dobles::CarpetasDoble carpetas;
    std::vector<Resultado<EstadoDeSalida>> respuestas;
    std::vector<HWND> abiertas;
    std::size_t guardas_de_la_salida = 0, guardas_de_la_principal = 0;
    std::thread comprobador;
    auto estado = shell.ejecutar([&]() -> Hecho {
      if (auto r = shell.crear_ventana(principal()); !r) return fallo(r.error());
      // Each call as the command runs it, on a worker; the controllers answer from the loop meanwhile.
      comprobador = std::thread([&] {
        std::vector<std::future<Resultado<EstadoDeSalida>>> futuros;
        for (int i = 0; i < llamadas; ++i) {
          // The async policy gives every call a thread of its own. With the default policy a call
          // could be put off until get, and they would run one after another without overlapping.
          futuros.push_back(std::async(std::launch::async, [&] { return abrir_salida(shell, carpetas, direccion, false); }));
        }
        // The wait happens on this helper thread because the calls need the UI thread to answer
        // them; waiting there would block both sides.
        for (auto& futuro : futuros) respuestas.push_back(futuro.get());
        // The closes asked for have run once the UI thread gets to this.
        (void)en_ui(shell, [&]() -> Hecho { return {}; });
        (void)en_ui(shell, [&]() -> Hecho {
          abiertas = salidas_abiertas();
          for (auto& c : f.entorno.controladores) {
            // Controllers of closed windows stay in the list, so the one that counts is found by
            // being open and by having the surviving window as its parent. With no single window
            // left the number stays 0 and the comparison at the end fails.
            if (!c->cerrado && abiertas.size() == 1 && c->padre == abiertas[0]) guardas_de_la_salida = c->vista.manejadores();
            // The main window was created first, so its controller is at the front.
            if (c == f.entorno.controladores.front()) guardas_de_la_principal = c->vista.manejadores();
          }
          return {};
        });
        // Comes after the measurements, because leaving closes the windows and their handler
        // counts would drop to zero.
        shell.salir();
      });
      return {};
    });
    comprobador.join();
    ASSERT_TRUE(estado) << estado.error();
    int abiertas_bien = 0;
    for (const auto& r : respuestas) {
      if (r) {
        ++abiertas_bien;
      } else {
        // The label already being taken is the one accepted reason for a call to fail; any other
        // error is a failure of the test.
        EXPECT_EQ(r.error(), "No se pudo abrir la ventana de salida: a window with label `salida` already exists");
      }
    }
    // The number of successes depends on how the calls happen to overlap, so just the minimum is
    // fixed. The number of windows left is exact.
    EXPECT_GE(abiertas_bien, 1);
    ASSERT_EQ(abiertas.size(), 1u) << "one output window on screen";
    // The one left has every handler of the bridge and the page policy, as the main window has.
    EXPECT_GT(guardas_de_la_principal, 0u);
    // The main window opened without competition and serves as the measure. A view whose wiring
    // was cut short by another call would have fewer handlers.
    EXPECT_EQ(guardas_de_la_salida, guardas_de_la_principal);
    // Every web view made was given back by the end (the refused creations made none).
    for (auto& c : f.entorno.controladores) EXPECT_TRUE(c->cerrado);
  }
}

}  // namespace
}  // namespace brevantix::windows
