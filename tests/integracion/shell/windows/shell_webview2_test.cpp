// The WebView2 shell over the fakes of tests/dobles with real Win32 windows: the environment and its
// options, one controller per window filling it, the page scripts, the user agent on the main window only,
// the program's own pages, the run loop ending with the last window or `salir`, and a missing runtime.
#include <gtest/gtest.h>

#include <thread>

#include "config/origenes.hpp"
#include "dobles/webview2_doble.hpp"
#include "main/arranque.hpp"
#include "plataforma/webview2/shell_win32.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using dobles::webview2::ControladorFalso;
using dobles::webview2::EntornoFalso;

struct EsquemaVisto {
  std::string nombre;
  bool seguro;
  bool con_host;
  UINT32 origenes_permitidos;
};

// The loader as the shell sees it: records what it was given and answers with the fake environment.
struct Fabrica {
  EntornoFalso entorno;
  HRESULT al_llamar = S_OK;     // what the call itself returns
  HRESULT al_responder = S_OK;  // what the completion reports
  HiloUi* diferir = nullptr;   // answer through this queue instead of at once
  int llamadas = 0;
  std::string carpeta;
  std::string argumentos;
  std::vector<EsquemaVisto> esquemas;

  FabricaDeEntorno funcion() {
    return [this](PCWSTR datos, ICoreWebView2EnvironmentOptions* opciones,
                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* al_crear) -> HRESULT {
      ++llamadas;
      carpeta = datos ? a_utf8(datos) : "";
      LPWSTR a = nullptr;
      if (SUCCEEDED(opciones->get_AdditionalBrowserArguments(&a))) argumentos = a_utf8(a);
      CoTaskMemFree(a);
      Ref<ICoreWebView2EnvironmentOptions4> opciones_4;
      if (SUCCEEDED(opciones->QueryInterface(IID_ICoreWebView2EnvironmentOptions4, reinterpret_cast<void**>(opciones_4.out())))) {
        UINT32 n = 0;
        ICoreWebView2CustomSchemeRegistration** lista = nullptr;
        opciones_4->GetCustomSchemeRegistrations(&n, &lista);
        for (UINT32 i = 0; i < n; ++i) {
          LPWSTR nombre = nullptr;
          BOOL seguro = FALSE, con_host = FALSE;
          UINT32 cuantos = 99;
          LPWSTR* origenes = nullptr;
          lista[i]->get_SchemeName(&nombre);
          lista[i]->get_TreatAsSecure(&seguro);
          lista[i]->get_HasAuthorityComponent(&con_host);
          lista[i]->GetAllowedOrigins(&cuantos, &origenes);
          esquemas.push_back({a_utf8(nombre), seguro != FALSE, con_host != FALSE, cuantos});
          CoTaskMemFree(nombre);
          CoTaskMemFree(origenes);
          lista[i]->Release();
        }
        CoTaskMemFree(lista);
      }
      if (FAILED(al_llamar)) return al_llamar;
      if (!diferir) return al_crear->Invoke(al_responder, SUCCEEDED(al_responder) ? &entorno : nullptr);
      // As the runtime does: the answer comes later, from the thread's message loop.
      al_crear->AddRef();
      diferir->publicar([this, al_crear] {
        al_crear->Invoke(al_responder, SUCCEEDED(al_responder) ? &entorno : nullptr);
        al_crear->Release();
      });
      return S_OK;
    };
  }
};

AjustesDelShell ajustes_de_prueba() {
  AjustesDelShell a;
  a.nombre_de_la_app = "Brevantix";
  a.version_de_la_app = "0.6.2";
  a.pagina_de_carga = [] { return std::string("<p>hola</p>"); };
  a.politica_de_contenido = "default-src 'self'";
  a.datos_web = std::filesystem::path(L"C:\\datos\\com.quorvant.brevantix\\webview");
  return a;
}

AjustesDeVentana principal() {
  AjustesDeVentana a;
  a.etiqueta = "main";
  a.direccion = config::origen_panel().texto() + "/";
  a.titulo = "Brevantix";
  a.tamano = {800, 600};
  a.agente_de_usuario = "Mozilla/5.0 BrevantixEscritorio/1.0 (aplicación instalada de Brevantix)";
  return a;
}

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

RECT interior(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

bool igual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(shell_webview, ElEntornoSeCreaUnaVezConSuCarpetaYSusOpciones) {
  Fabrica f;
  ShellWin32 shell(ajustes_de_prueba(), f.funcion());
  ASSERT_TRUE(shell.iniciar());
  ASSERT_TRUE(shell.iniciar());
  EXPECT_EQ(f.llamadas, 1);
  EXPECT_EQ(f.carpeta, "C:\\datos\\com.quorvant.brevantix\\webview");
  EXPECT_EQ(f.argumentos,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required");
  ASSERT_EQ(f.esquemas.size(), 1u);
  EXPECT_EQ(f.esquemas[0].nombre, "brevantix");
  EXPECT_TRUE(f.esquemas[0].seguro);
  EXPECT_TRUE(f.esquemas[0].con_host);
  EXPECT_EQ(f.esquemas[0].origenes_permitidos, 0u);
}

// The shell takes the program's scheme from its settings, not from the build's configuration: every use of it
// (registration, the pages it serves, the navigation rules) follows what it was handed.
TEST(shell_webview, ElEsquemaPropioEsElDeSusAjustes) {
  Fabrica f;
  auto ajustes = ajustes_de_prueba();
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
  ASSERT_TRUE(vista.navegar_a(config::origen_panel().texto() + "/"));
  EXPECT_FALSE(vista.navegar_a("otro://localhost/index.html")) << "a remote page reached the program's own pages";
}

TEST(shell_webview, LaRespuestaDelRuntimeSeEsperaConLosMensajesDelHilo) {
  {
    Fabrica f;
    ShellWin32 shell(ajustes_de_prueba(), f.funcion());
    f.diferir = &shell;
    auto r = shell.iniciar();
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(shell.crear_ventana(principal()));
  }
  {
    // Told to quit while waiting for a runtime that never answers: the start fails, and the quit is left
    // for the loop that follows.
    struct Nunca final : HiloUi {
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
  ASSERT_EQ(f.entorno.controladores.size(), 2u);

  ControladorFalso& c_main = *f.entorno.controladores[0];
  ControladorFalso& c_salida = *f.entorno.controladores[1];
  for (ControladorFalso* c : {&c_main, &c_salida}) {
    ASSERT_TRUE(IsWindow(c->padre));
    ASSERT_TRUE(c->limites);
    EXPECT_TRUE(igual(*c->limites, interior(c->padre)));
    EXPECT_TRUE(c->visible);
    EXPECT_TRUE(IsWindowVisible(c->padre));
    EXPECT_EQ(c->vista.guiones_al_crear_documento.size(), 2u) << "the sender and the page script";
    EXPECT_EQ(c->vista.ajustes.puestos["AreDevToolsEnabled"], false);
    EXPECT_EQ(c->vista.ajustes.puestos["IsZoomControlEnabled"], false);
    EXPECT_EQ(c->vista.filtros_de_recursos, std::vector<std::string>{std::string(config::origen_propio) + "/*"});
  }
  EXPECT_EQ(c_main.vista.ajustes.agente_de_usuario, principal().agente_de_usuario);
  EXPECT_EQ(c_salida.vista.ajustes.agente_de_usuario, std::nullopt);
  EXPECT_EQ(c_main.vista.navegaciones, std::vector<std::string>{principal().direccion});
  EXPECT_EQ(c_salida.vista.navegaciones, std::vector<std::string>{salida().direccion});
  // The output window: frameless, on the taskbar, shown without taking focus, yet focusable afterwards.
  EXPECT_EQ(GetWindowLongPtrW(c_salida.padre, GWL_STYLE) & WS_POPUP, WS_POPUP);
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
  EXPECT_TRUE(igual(*c_main.limites, RECT{0, 0, 640, 480}));
  auto pagina = c_main.vista.pedir_recurso(std::string(config::origen_propio) + "/");
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->cuerpo, "<p>hola</p>");
  EXPECT_NE(pagina->cabeceras.find("default-src 'self'"), std::string::npos) << pagina->cabeceras;

  // Titles and addresses through the Ventana, and a load the program asks for passes the page rules.
  ASSERT_TRUE((*main)->fijar_titulo("Brevantix v0.6.2 ñ"));
  EXPECT_EQ((*main)->titulo().value_or(""), "Brevantix v0.6.2 ñ");
  ASSERT_TRUE((*out)->navegar(std::string(config::origen_propio) + "/"));
  EXPECT_EQ((*out)->direccion_actual().value_or(""), std::string(config::origen_propio) + "/");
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
  auto& vista = f.entorno.controladores[0]->vista;
  const std::string panel = config::origen_panel().texto() + "/";
  vista.recibir_texto(panel, "4\n\"hola\"{}");
  ASSERT_EQ(recibidas.size(), 1u);
  EXPECT_EQ(recibidas[0].remitente.ventana, "main");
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
    guardada = *r;
    if (auto r = shell.crear_ventana(salida()); !r) return fallo(r.error());
    // From another thread, as the program's commands do: main first, then the output window.
    cerrador = std::thread([&] {
      (void)shell.ventana("main")->cerrar();
      while (shell.ventana("main")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (shell.ventana("salida")) abiertas_al_cerrar_main.push_back("salida");
      (void)shell.ventana("salida")->cerrar();
    });
    return {};
  });
  cerrador.join();
  ASSERT_TRUE(estado) << estado.error();
  EXPECT_EQ(*estado, 0);
  EXPECT_EQ(abiertas_al_cerrar_main, std::vector<std::string>{"salida"});
  // A Ventana kept past its window's end answers, and touches nothing.
  for (auto r : {guardada->fijar_titulo("x"), guardada->mostrar(), guardada->navegar("https://ejemplo.test/")}) {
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
    ShowWindow(main, SW_MINIMIZE);
    // The single-instance service hands a later start over from its own thread.
    segundo = std::thread([&, main] {
      shell.publicar([&] { al_segundo_arranque(shell); });
      (void)en_ui(shell, [&]() -> Hecho {
        restaurada = !IsIconic(main) && IsWindowVisible(main);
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
      return fallo("no main window");
    });
    ASSERT_FALSE(estado);
    EXPECT_EQ(estado.error(), "no main window");
    EXPECT_FALSE(IsWindow(f.entorno.controladores[0]->padre));
  }
}

}  // namespace
}  // namespace brevantix::windows
