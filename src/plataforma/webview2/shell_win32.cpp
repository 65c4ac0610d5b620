/*
 * Creates, finds and destroys the program's windows, each with its web view, and runs the UI
 * thread's message loop. iniciar starts COM and makes the environment the web views come from, so
 * it must succeed before crear_ventana. ejecutar then pumps messages until the last window goes,
 * salir is called or the start callback fails. Work from other threads reaches the UI thread
 * through cola_ or en_ui. ventanas_, guarded by mutex_, keeps each window's state by label;
 * puente_ and servidores_ go by the same label, which lets al_destruir take everything down
 * together.
 */
#include "plataforma/webview2/shell_win32.hpp"

#include "plataforma/webview2/fallo_webview2.hpp"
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

// Closing comes before releasing, since Close is what ends the web view. The pointers are cleared,
// so a second call does nothing and a late focus or move notice finds no controller.
void soltar_vista(EstadoDeVentanaHwnd& e) {
  if (e.controlador) {
    e.controlador->Close();
    e.controlador->Release();
    e.controlador = nullptr;
  }
  if (e.vista) {
    e.vista->Release();
    e.vista = nullptr;
  }
}

// The runtime's usual switches as the shipped browser apps have them, so media may play without a gesture.
const std::wstring argumentos_del_navegador =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";

}  // namespace

ShellWin32::ShellWin32(AjustesDelShell ajustes, FabricaDeEntorno fabrica)
    : ajustes_(std::move(ajustes)),
      fabrica_(std::move(fabrica)),
      puente_(*this, ajustes_.nombre_de_la_app, ajustes_.version_de_la_app, ajustes_.esquema_propio,
              [this](std::string_view etiqueta) { return ventana(etiqueta); }, [this] { return monitores(); }) {
  // Before the process's first window (the queue's), as the system requires; the manifest normally gave it
  // already. Without it the windows are scaled as bitmaps and every monitor reports 96 DPI, but they work.
  (void)activar_dpi_por_monitor();
  // A constructor has no result to return, so the queue's failure is kept for iniciar and ejecutar
  // to report.
  if (auto cola = ColaDeUiWin32::crear()) {
    cola_ = std::move(*cola);
  } else {
    fallo_de_la_cola_ = cola.error();
  }
}

ShellWin32::~ShellWin32() {
  // The order matters: destroying the windows runs al_destruir, which still needs the bridge, the
  // page servers and COM. The servers go before the environment they were given, and COM ends
  // last, after every interface released here.
  destruir_ventanas();
  if (cola_) cola_->cerrar();
  servidores_.clear();
  if (entorno_) entorno_->Release();
  if (com_iniciado_) CoUninitialize();
}

bool ShellWin32::en_hilo_ui() const { return std::this_thread::get_id() == hilo_ui_; }

void ShellWin32::publicar(std::function<void()> trabajo) {
  // Without a queue the work is dropped.
  if (cola_) cola_->publicar(std::move(trabajo));
}

Hecho ShellWin32::iniciar() {
  if (fallo_de_la_cola_) return fallo(*fallo_de_la_cola_);
  if (entorno_) return {};
  // The web views' calls and events belong to this single-threaded apartment.
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return fallo("COM could not be started: " + texto_de_error(static_cast<unsigned long>(hr)));
  // S_FALSE, COM already started on this thread, passes the check above as well and also has to be
  // matched by a CoUninitialize.
  com_iniciado_ = true;
  AjustesDelEntorno entorno{argumentos_del_navegador, {a_utf16(ajustes_.esquema_propio)}};
  auto e = crear_entorno(fabrica_, ajustes_.datos_web.value_or(std::filesystem::path()), std::move(entorno));
  if (!e) return fallo(e.error());
  entorno_ = *e;
  return {};
}

void ShellWin32::atender(ManejadorDeSolicitudes manejador) {
  en_ui(*this, [this, m = std::move(manejador)]() mutable -> Hecho {
    puente_.paginas().atender(std::move(m));
    return {};
  });
}

std::shared_ptr<EstadoDeVentanaHwnd> ShellWin32::estado(std::string_view etiqueta) {
  // The lock covers the lookup only. The caller gets a shared reference, so the state stays valid
  // even if the window is destroyed and its entry erased right afterwards.
  std::lock_guard bloqueo(mutex_);
  const auto it = ventanas_.find(etiqueta);
  return it == ventanas_.end() ? nullptr : it->second;
}

std::shared_ptr<Ventana> ShellWin32::ventana(std::string_view etiqueta) {
  auto e = estado(etiqueta);
  if (!e || !cola_) return nullptr;
  return std::make_shared<VentanaHwnd>(std::move(e), cola_);
}

Resultado<std::shared_ptr<Ventana>> ShellWin32::crear_ventana(const AjustesDeVentana& ajustes) {
  return en_ui(*this, [&]() { return crear_en_ui(ajustes); });
}

Resultado<std::shared_ptr<Ventana>> ShellWin32::crear_en_ui(const AjustesDeVentana& ajustes) {
  if (!entorno_ || !cola_) return fallo("the window system has not been started");
  if (estado(ajustes.etiqueta)) return fallo("a window with label `" + ajustes.etiqueta + "` already exists");

  auto e = std::make_shared<EstadoDeVentanaHwnd>();
  e->etiqueta = ajustes.etiqueta;
  e->enfocar_al_mostrar = ajustes.enfocar_al_mostrar;
  // The window's callbacks hold the state weakly: they do not keep it alive, and they do nothing
  // once it is gone.
  std::weak_ptr<EstadoDeVentanaHwnd> debil = e;
  AvisosDeVentana avisos;
  avisos.al_cambiar_tamano = [debil](HWND) {
    if (auto e = debil.lock()) ajustar_vista(*e);
  };
  avisos.al_enfocar = [debil](HWND) {
    if (auto e = debil.lock(); e && e->controlador) e->controlador->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  };
  // The web view's own pop-ups (a select's list, tooltips) are placed from the window's position.
  avisos.al_mover = [debil](HWND) {
    if (auto e = debil.lock(); e && e->controlador) e->controlador->NotifyParentWindowPositionChanged();
  };
  // Goes by label rather than by state, so that the map decides: al_destruir does nothing for a
  // window that was never registered.
  avisos.al_destruir = [this, etiqueta = ajustes.etiqueta](HWND) { al_destruir(etiqueta); };
  // Shown only once its web view is in place.
  AjustesDeVentana oculta = ajustes;
  oculta.visible = false;
  auto hwnd = crear_ventana_win32(oculta, monitor_para_crear(), std::move(avisos));
  if (!hwnd) return fallo(hwnd.error());
  e->hwnd = *hwnd;

  // Undone by hand, because al_destruir would not find this window. The bridge and the page server
  // let go of the view before it is closed.
  if (auto r = preparar_vista(*e, ajustes); !r) {
    puente_.desconectar(e->etiqueta);
    servidores_.erase(e->etiqueta);
    soltar_vista(*e);
    DestroyWindow(*hwnd);  // not registered yet, so its end is not the program's
    return fallo(r.error());
  }
  {
    std::lock_guard bloqueo(mutex_);
    ventanas_.emplace(ajustes.etiqueta, e);
  }
  e->puente = &puente_;
  // The window is registered by now, so destroying it is enough: al_destruir releases the rest.
  if (auto r = puente_.navegar(e->etiqueta, ajustes.direccion); !r) {
    DestroyWindow(*hwnd);
    return fallo(r.error());
  }
  if (ajustes.visible) ShowWindow(*hwnd, ajustes.enfocar_al_mostrar ? SW_SHOW : SW_SHOWNOACTIVATE);
  return std::make_shared<VentanaHwnd>(e, cola_);
}

Hecho ShellWin32::preparar_vista(EstadoDeVentanaHwnd& e, const AjustesDeVentana& ajustes) {
  // The runtime answers through a completion handler; waiting for it here lets the steps below run
  // in plain order.
  auto controlador = pedir_y_esperar<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, ICoreWebView2Controller>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [&](ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* h) {
        return entorno_->CreateCoreWebView2Controller(e.hwnd, h);
      });
  if (!controlador) return comprobar_webview2(controlador.error(), "CreateCoreWebView2Controller");
  // From here the state owns the controller, and soon the view; when a later step fails, the
  // caller's soltar_vista releases them.
  e.controlador = *controlador;
  if (auto r = comprobar_webview2(e.controlador->get_CoreWebView2(&e.vista), "get_CoreWebView2"); !r) return r;
  if (!e.vista) return fallo("WebView2: the controller gave no web view");

  Ref<ICoreWebView2Settings> preferencias;
  if (auto r = comprobar_webview2(e.vista->get_Settings(preferencias.out()), "get_Settings"); !r) return r;
  // As the program's other web views: no page zoom by keys or wheel.
  if (auto r = comprobar_webview2(preferencias->put_IsZoomControlEnabled(FALSE), "IsZoomControlEnabled"); !r) return r;
  if (ajustes.agente_de_usuario) {
    Ref<ICoreWebView2Settings2> preferencias_2;
    // A runtime without this interface is an error here: a window that asked for its own user
    // agent is not opened with the default one.
    if (auto r = comprobar_webview2(
            preferencias->QueryInterface(IID_ICoreWebView2Settings2, reinterpret_cast<void**>(preferencias_2.out())),
            "ICoreWebView2Settings2");
        !r) {
      return r;
    }
    if (auto r = comprobar_webview2(preferencias_2->put_UserAgent(a_utf16(*ajustes.agente_de_usuario).c_str()), "UserAgent"); !r) {
      return r;
    }
  }
  // The bridge and the page server must both be in place before crear_en_ui navigates, as the
  // first address may already be one of the program's own pages.
  if (auto r = puente_.conectar(e.etiqueta, e.vista, ajustes.origenes_de_confianza); !r) return r;
  auto servidor = ServidorDePaginasPropias::servir(
      e.vista, entorno_, PaginasPropias{ajustes_.esquema_propio, ajustes_.pagina_de_carga, ajustes_.politica_de_contenido});
  if (!servidor) return fallo(servidor.error());
  servidores_.insert_or_assign(e.etiqueta, std::move(*servidor));
  // Size notices that came while the window was being created found no controller, so the view is
  // fitted once here.
  ajustar_vista(e);
  return comprobar_webview2(e.controlador->put_IsVisible(TRUE), "IsVisible");
}

void ShellWin32::al_destruir(const std::string& etiqueta) {
  std::shared_ptr<EstadoDeVentanaHwnd> e;
  bool ninguna = false;
  {
    // Only the map is changed under the lock. The teardown below runs after it is released, so a
    // call back into estado() does not meet a held mutex.
    std::lock_guard bloqueo(mutex_);
    const auto it = ventanas_.find(etiqueta);
    if (it == ventanas_.end()) return;
    e = it->second;
    ventanas_.erase(it);
    ninguna = ventanas_.empty();
  }
  servidores_.erase(etiqueta);
  puente_.desconectar(etiqueta);
  soltar_vista(*e);
  // Objects handed out by ventana() may still share this state; the null handle and bridge mark
  // the window as gone.
  e->hwnd = nullptr;
  e->puente = nullptr;
  // With two windows open, closing the first leaves one entry and the loop goes on; closing the
  // second leaves none and ends it. Outside ejecutar no quit message is posted.
  if (ninguna && corriendo_) PostQuitMessage(0);
}

void ShellWin32::comando_integrado(const Solicitud& solicitud, Responder responder) {
  // The request is captured by copy, since the posted work may run after the caller has returned.
  auto ejecutar = [this, solicitud, responder = std::move(responder)] {
    responder(puente_.paginas().comando_integrado(solicitud));
  };
  if (en_hilo_ui()) {
    ejecutar();
  } else {
    publicar(std::move(ejecutar));
  }
}

Resultado<int> ShellWin32::ejecutar(std::function<Hecho()> al_estar_listo) {
  if (!cola_) return fallo(fallo_de_la_cola_.value_or("the window system has not been started"));
  corriendo_ = true;
  // Queued rather than called, so that it runs inside the loop below. If it fails, the quit
  // message is posted explicitly, because with no window open al_destruir would never post one.
  cola_->publicar([this, listo = std::move(al_estar_listo)] {
    if (auto hecho = listo(); !hecho) {
      fallo_al_preparar_ = hecho.error();
      destruir_ventanas();
      PostQuitMessage(0);
    }
  });
  MSG m;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  corriendo_ = false;
  cola_->cerrar();
  if (fallo_al_preparar_) return fallo(*fallo_al_preparar_);
  return 0;
}

Resultado<std::vector<Monitor>> ShellWin32::monitores() {
  return en_ui(*this, []() -> Resultado<std::vector<Monitor>> { return todos_los_monitores(); });
}

std::optional<Monitor> ShellWin32::monitor_principal() {
  // The namespace is needed: the bare name would find this method again. A failed call and a
  // missing monitor both come out as nullopt.
  auto m = en_ui(*this, []() -> Resultado<std::optional<Monitor>> { return windows::monitor_principal(); });
  return m ? *m : std::nullopt;
}

void ShellWin32::emitir(std::string_view evento, const JsonOrdenado& carga) {
  // On the UI thread the event goes out at once, ahead of work still queued. From another thread
  // the name and payload are copied, as the caller's may be gone by the time the work runs.
  if (en_hilo_ui()) {
    puente_.paginas().emitir(std::string(evento), carga);
    return;
  }
  publicar([this, evento = std::string(evento), carga] { puente_.paginas().emitir(evento, carga); });
}

void ShellWin32::emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) {
  // Always through the queue, so that events sent from any thread keep their order.
  publicar([this, pagina, evento = std::string(evento), carga] { puente_.paginas().emitir_a(pagina, evento, carga); });
}

void ShellWin32::salir() {
  // Posted even on the UI thread: the request that asked for it may come from a web view about to go.
  publicar([this] {
    destruir_ventanas();
    // Needed when no window was open, since then al_destruir does not run.
    if (corriendo_) PostQuitMessage(0);
  });
}

void ShellWin32::destruir_ventanas() {
  // The handles are copied first because DestroyWindow calls al_destruir before it returns, and
  // that locks mutex_ and erases from ventanas_. Destroying inside the loop would meet the held
  // lock and change the map being walked. DestroyWindow works only on the thread that created the
  // window, so this must run on the UI thread.
  std::vector<HWND> abiertas;
  {
    std::lock_guard bloqueo(mutex_);
    for (auto& [etiqueta, e] : ventanas_) abiertas.push_back(e->hwnd);
  }
  for (HWND v : abiertas) DestroyWindow(v);
}

}  // namespace brevantix::windows
