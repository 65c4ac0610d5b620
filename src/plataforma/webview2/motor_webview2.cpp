#include "plataforma/webview2/motor_webview2.hpp"

#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/paginas_propias_webview2.hpp"
#include "plataforma/webview2/preferencias_webview2.hpp"
#include "plataforma/webview2/puente_webview2.hpp"
#include "plataforma/webview2/recuperacion_webview2.hpp"
#include "plataforma/windows/monitores_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"
#include "plataforma/windows/ventana_win32.hpp"

namespace brevantix::windows {
namespace {

// Where a new window is placed and sized: the primary monitor, else the first, else a plain 96-DPI screen.
Monitor monitor_para_crear() {
  if (auto m = monitor_principal()) return *m;
  if (auto todos = todos_los_monitores(); !todos.empty()) return todos.front();
  return Monitor{"", {1920, 1080}, {0, 0}, {{0, 0}, {1920, 1080}}, 1.0};
}

// The window went (closed, or the program ended) while the runtime was making its web view.
constexpr const char* texto_cerrada_al_crear = "the window was closed while its web view was being made";

}  // namespace

MotorWebView2::MotorWebView2(AjustesDelShell ajustes, FabricaDeEntorno fabrica)
    : ajustes_(std::move(ajustes)), fabrica_(std::move(fabrica)) {
  // Before the process's first window (the queue's), as the system requires; the manifest normally gave it
  // already. Without it the windows are scaled as bitmaps and every monitor reports 96 DPI, but they work.
  (void)activar_dpi_por_monitor();
  if (auto cola = ColaDeUiWin32::crear()) {
    cola_ = std::move(*cola);
  } else {
    fallo_de_la_cola_ = cola.error();
  }
}

MotorWebView2::~MotorWebView2() {
  if (cola_) cola_->cerrar();
  if (entorno_) entorno_->Release();
  if (com_iniciado_) CoUninitialize();
}

bool MotorWebView2::en_hilo_ui() const { return std::this_thread::get_id() == hilo_ui_; }

void MotorWebView2::publicar(std::function<void()> trabajo) {
  if (cola_) cola_->publicar(std::move(trabajo));
}

Hecho MotorWebView2::iniciar() {
  if (fallo_de_la_cola_) return fallo(*fallo_de_la_cola_);
  if (entorno_) return {};
  // The web views' calls and events belong to this single-threaded apartment.
  if (!com_iniciado_) {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) return fallo("COM could not be started: " + texto_de_error(static_cast<unsigned long>(hr)));
    com_iniciado_ = true;
  }
  return crear_el_entorno();
}

Hecho MotorWebView2::crear_el_entorno() {
  AjustesDelEntorno entorno{argumentos_del_navegador, {a_utf16(ajustes_.esquema_propio)}};
  auto e = crear_entorno(fabrica_, ajustes_.datos_web.value_or(std::filesystem::path()), std::move(entorno));
  if (!e) return fallo(e.error());
  if (entorno_) entorno_->Release();
  entorno_ = *e;
  return {};
}

Resultado<ICoreWebView2Controller*> MotorWebView2::crear_controlador(HWND hwnd) {
  auto pedir = [&] {
    return pedir_y_esperar<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, ICoreWebView2Controller>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [&](ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* h) {
          return entorno_->CreateCoreWebView2Controller(hwnd, h);
        });
  };
  auto controlador = pedir();
  // "The app should retry CreateCoreWebView2Controller upon failure, unless the error code is
  // HRESULT_FROM_WIN32(ERROR_INVALID_STATE)", from a new environment: a runtime update may have removed the
  // old one's version. Not when the loop is ending or the window is gone (E_ABORT).
  if (!controlador && controlador.error() != HRESULT_FROM_WIN32(ERROR_INVALID_STATE) &&
      controlador.error() != HRESULT_FROM_WIN32(ERROR_CANCELLED) && controlador.error() != E_ABORT) {
    if (crear_el_entorno()) controlador = pedir();
  }
  if (!controlador) return fallo(texto_de_fallo_webview2("CreateCoreWebView2Controller", controlador.error()));
  return *controlador;
}

Hecho MotorWebView2::montar_vista(EstadoDeVentanaHwnd& e) {
  // Whatever fails gives back what was made; the window itself is the caller's.
  auto fallar = [&](std::string texto) -> Hecho {
    soltar_vista(e);
    return fallo(std::move(texto));
  };
  auto controlador = crear_controlador(e.hwnd);
  if (!controlador) return fallo(controlador.error());
  e.controlador = *controlador;
  // The window went while the runtime was making its web view.
  if (!e.hwnd) return fallar(texto_cerrada_al_crear);
  if (auto r = comprobar_webview2(e.controlador->get_CoreWebView2(&e.vista), "get_CoreWebView2"); !r) return fallar(r.error());
  if (!e.vista) return fallar("WebView2: the controller gave no web view");

  const AjustesDeVentana& ajustes = e.ajustes;
  Ref<ICoreWebView2Settings> preferencias;
  if (auto r = comprobar_webview2(e.vista->get_Settings(preferencias.out()), "get_Settings"); !r) return fallar(r.error());
  if (auto r = aplicar_preferencias(e.controlador, preferencias.get(), ajustes); !r) return fallar(r.error());
  if (ajustes.agente_de_usuario) {
    Ref<ICoreWebView2Settings2> preferencias_2;
    if (auto r = comprobar_webview2(
            preferencias->QueryInterface(IID_ICoreWebView2Settings2, reinterpret_cast<void**>(preferencias_2.out())),
            "ICoreWebView2Settings2");
        !r) {
      return fallar(r.error());
    }
    if (auto r = comprobar_webview2(preferencias_2->put_UserAgent(a_utf16(*ajustes.agente_de_usuario).c_str()), "UserAgent");
        !r) {
      return fallar(r.error());
    }
  }
  auto puente = PuenteWebView2::conectar(e.vista, e.politica, e.avisos);
  if (!puente) return fallar(puente.error());
  e.puente = std::move(*puente);
  if (!e.hwnd) return fallar(texto_cerrada_al_crear);
  auto paginas = ServidorDePaginasPropias::servir(
      e.vista, entorno_, PaginasPropias{ajustes_.esquema_propio, ajustes_.pagina_de_carga, ajustes_.politica_de_contenido});
  if (!paginas) return fallar(paginas.error());
  e.servidor = std::move(*paginas);
  auto vigilada = VigilanciaDeProcesos::vigilar(e.vista, [this] { al_caer_el_navegador(); });
  if (!vigilada) return fallar(vigilada.error());
  e.vigilancia = std::move(*vigilada);
  ajustar_vista(e);
  if (auto r = comprobar_webview2(e.controlador->put_IsVisible(TRUE), "IsVisible"); !r) return fallar(r.error());
  return {};
}

Resultado<std::unique_ptr<VistaNativa>> MotorWebView2::crear_vista(const AjustesDeVentana& ajustes,
                                                                   const PoliticaDePagina& politica, AvisosDeVista avisos) {
  if (!entorno_ || !cola_) return fallo("the window system has not been started");
  auto e = std::make_shared<EstadoDeVentanaHwnd>();
  e->enfocar_al_mostrar = ajustes.enfocar_al_mostrar;
  e->ajustes = ajustes;
  e->politica = politica;
  e->avisos = avisos;
  std::weak_ptr<EstadoDeVentanaHwnd> debil = e;
  AvisosDeVentana avisos_win32;
  avisos_win32.al_cambiar_tamano = [debil](HWND) {
    if (auto e = debil.lock()) ajustar_vista(*e);
  };
  avisos_win32.al_enfocar = [debil](HWND) {
    if (auto e = debil.lock(); e && e->controlador) e->controlador->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  };
  // The web view's own pop-ups (a select's list, tooltips) are placed from the window's position.
  avisos_win32.al_mover = [debil](HWND) {
    if (auto e = debil.lock(); e && e->controlador) e->controlador->NotifyParentWindowPositionChanged();
  };
  avisos_win32.al_destruir = [debil, al_destruir = avisos.al_destruir](HWND) {
    if (auto e = debil.lock()) {
      soltar_vista(*e);
      e->hwnd = nullptr;
    }
    if (al_destruir) al_destruir();
  };
  // Shown only once its web view is in place.
  AjustesDeVentana oculta = ajustes;
  oculta.visible = false;
  auto hwnd = crear_ventana_win32(oculta, monitor_para_crear(), std::move(avisos_win32));
  if (!hwnd) return fallo(hwnd.error());
  e->hwnd = *hwnd;
  if (auto r = montar_vista(*e); !r) {
    // Destroying the window gives back the rest.
    if (e->hwnd) DestroyWindow(e->hwnd);
    return fallo(r.error());
  }
  std::erase_if(ventanas_, [](const auto& v) { return v.expired(); });
  ventanas_.push_back(e);
  return std::unique_ptr<VistaNativa>(std::make_unique<VentanaHwnd>(e));
}

void MotorWebView2::al_caer_el_navegador() {
  // Every web view of the environment reports it: the views are made again once, from the loop, outside the
  // handler of the view being released.
  if (std::exchange(recreacion_pedida_, true)) return;
  publicar([this] { recrear_las_vistas(); });
}

void MotorWebView2::recrear_las_vistas() {
  // "The WebView automatically moves to the Closed state. The app has to recreate a new WebView to recover
  // from this failure." The windows stay, with their labels, places and what the program holds; each gets a
  // new web view from a new environment with the same options, shown the address it showed.
  struct Abierta {
    std::shared_ptr<EstadoDeVentanaHwnd> estado;
    std::string direccion;
  };
  std::vector<Abierta> abiertas;
  for (const auto& debil : ventanas_) {
    auto e = debil.lock();
    if (!e || !e->hwnd) continue;
    std::string direccion = e->puente ? e->puente->direccion_actual() : std::string();
    if (direccion.empty()) direccion = e->ajustes.direccion;
    // Every dead view is released before anything waits, so no late report of theirs asks again.
    soltar_vista(*e);
    // Its document is gone: its listeners and owed replies with it.
    if (e->avisos.al_documento_nuevo) e->avisos.al_documento_nuevo();
    abiertas.push_back({std::move(e), std::move(direccion)});
  }
  recreacion_pedida_ = false;
  const auto entorno = crear_el_entorno();
  for (Abierta& a : abiertas) {
    EstadoDeVentanaHwnd& e = *a.estado;
    if (!e.hwnd) continue;  // closed while another was being made
    Hecho hecho = entorno;
    if (hecho) hecho = montar_vista(e);
    if (hecho) hecho = e.puente->navegar(a.direccion);
    // A window that cannot have a web view any more is closed, as any window whose making failed: the shell
    // sees it go, and with no window left the program ends rather than stays with dead windows.
    if (!hecho && e.hwnd) DestroyWindow(e.hwnd);
  }
}

Resultado<std::vector<Monitor>> MotorWebView2::monitores() { return todos_los_monitores(); }
std::optional<Monitor> MotorWebView2::monitor_principal() { return windows::monitor_principal(); }

void MotorWebView2::correr() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void MotorWebView2::terminar() { PostQuitMessage(0); }

void MotorWebView2::cerrar_cola() {
  if (cola_) cola_->cerrar();
}

}  // namespace brevantix::windows
