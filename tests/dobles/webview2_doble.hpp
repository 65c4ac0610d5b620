#pragma once
// A fake WebView2 web view with its settings and event arguments: records the scripts added and run, the
// settings set, the messages posted and the navigations asked, and raises the events a page causes
// (a web message from a chosen source, a navigation, a download, a new-window request). The objects are
// owned by the test; reference counts are kept so a test can see that the shell gives back what it took.
// They behave as the SDK's WebView2.idl documents, not as a caller would hope: what the IDL calls
// asynchronous answers later, from the thread's message loop (bucle_de_los_dobles), and each such behaviour
// cites its passage.

#include <windows.h>

#include <combaseapi.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dobles/webview2_bases.hpp"
#include "plataforma/url/url.hpp"
#include "plataforma/windows/cola_de_ui_win32.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::dobles::webview2 {

// A copy in the task allocator, as the SDK hands strings out.
inline LPWSTR copia_com(const std::string& utf8) {
  // The extra unit carries the terminating null: "hola" becomes 4 UTF-16 units, so 5 are allocated
  // (10 bytes on Windows) and copied. The receiver frees the block with CoTaskMemFree.
  const std::wstring w = windows::a_utf16(utf8);
  auto* p = static_cast<LPWSTR>(CoTaskMemAlloc((w.size() + 1) * sizeof(wchar_t)));
  std::copy(w.c_str(), w.c_str() + w.size() + 1, p);
  return p;
}

// Where the fakes' later answers come from: the calling thread's message loop, which must run for them.
inline HiloUi& bucle_de_los_dobles() {
  thread_local std::shared_ptr<windows::ColaDeUiWin32> cola = *windows::ColaDeUiWin32::crear();
  return *cola;
}

// IUnknown over one of the bases, answering the given interfaces; never deletes itself.
template <class Base>
class Com : public Base {
 public:
  // The list decides which interfaces the object admits to. A shorter list makes it look like an
  // object from a runtime that lacks the newer interfaces, even though the methods exist in Base.
  explicit Com(std::vector<IID> iids) : iids_(std::move(iids)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objeto) override {
    if (!objeto) return E_POINTER;
    for (const IID& i : iids_) {
      // IUnknown is matched inside the loop, so the list needs at least one entry for it to be
      // answered. The same Base pointer serves each listed interface, which requires Base to have
      // them on a single inheritance chain.
      if (IsEqualIID(iid, i) || IsEqualIID(iid, IID_IUnknown)) {
        *objeto = static_cast<Base*>(this);
        // A pointer obtained by a query carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
      }
    }
    *objeto = nullptr;
    // The out pointer is cleared first, as COM requires when a query fails.
    return E_NOINTERFACE;
  }
  // Plain counting with no deletion at zero: lifetime belongs to the C++ owner, and the count is
  // only evidence for the test.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++referencias; }
  ULONG STDMETHODCALLTYPE Release() override { return --referencias; }

  // Starts at 1 for the owner's own hold. A count back at 1 means that the references taken were
  // given back; 2 means one is still held.
  ULONG referencias = 1;

 protected:
  // Runs `f` later, from the message loop, unless this fake is gone by then.
  void mas_tarde(std::function<void()> f) {
    bucle_de_los_dobles().publicar([vivo = std::weak_ptr<int>(vivo_), f = std::move(f)] {
      if (vivo.lock()) f();
    });
  }

  std::vector<IID> iids_;
  std::shared_ptr<int> vivo_ = std::make_shared<int>(0);
};

class AjustesFalsos final : public Com<BaseSettings> {
 public:
  AjustesFalsos()
      : Com({IID_ICoreWebView2Settings, IID_ICoreWebView2Settings2, IID_ICoreWebView2Settings3, IID_ICoreWebView2Settings4,
             IID_ICoreWebView2Settings5}) {}
  std::map<std::string, bool> puestos;
  std::optional<std::string> agente_de_usuario;

  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR v) override {
    agente_de_usuario = windows::a_utf8(v);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL v) override { return poner("IsZoomControlEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL v) override { return poner("IsStatusBarEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL v) override { return poner("IsPinchZoomEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL v) override {
    return poner("AreBrowserAcceleratorKeysEnabled", v);
  }
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL v) override { return poner("IsScriptEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL v) override { return poner("IsWebMessageEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL v) override { return poner("AreDevToolsEnabled", v); }
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL v) override { return poner("AreHostObjectsAllowed", v); }
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL v) override {
    return poner("AreDefaultContextMenusEnabled", v);
  }

 private:
  // Any non-zero BOOL is stored as true, and a repeated write replaces the earlier value.
  HRESULT poner(const std::string& nombre, BOOL v) {
    puestos[nombre] = v != FALSE;
    return S_OK;
  }
};

// Arguments of one web message. Whether the text is present decides if the message counts as a
// string, which lets a test check how the handler treats other JSON values.
class MensajeFalso final : public Com<BaseWebMessageReceivedEventArgs> {
 public:
  // `texto` for a string message, `json` for any other value.
  MensajeFalso(std::string fuente, std::optional<std::string> texto, std::string json)
      : Com({IID_ICoreWebView2WebMessageReceivedEventArgs}), fuente_(std::move(fuente)), texto_(std::move(texto)),
        json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* v) override { return dar(fuente_, v); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* v) override { return dar(json_, v); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* v) override {
    // A message that is not a string gives a null pointer and E_INVALIDARG, as the SDK does; the
    // JSON form can still be read.
    if (!texto_) {
      *v = nullptr;
      return E_INVALIDARG;
    }
    return dar(*texto_, v);
  }

 private:
  // Each getter call makes a fresh allocation, so the caller frees every string it receives, even
  // when reading the same property twice.
  static HRESULT dar(const std::string& s, LPWSTR* v) {
    *v = copia_com(s);
    return S_OK;
  }
  std::string fuente_;
  std::optional<std::string> texto_;
  std::string json_;
};

// A start the handler may cancel, and mark handled so that the runtime shows no UI of its own.
template <class Base, const IID& iid>
class CancelableFalsa final : public Com<Base> {
 public:
  CancelableFalsa() : Com<Base>({iid}) {}
  bool cancelada = false;
  bool manejada = false;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    cancelada = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    manejada = v != FALSE;
    return S_OK;
  }
};
using DescargaFalsa = CancelableFalsa<BaseDownloadStartingEventArgs, IID_ICoreWebView2DownloadStartingEventArgs>;
// getDisplayMedia's own request: "ScreenCaptureStarting ... Cancel: if set to TRUE, the screen capture is
// blocked"; Handled: "the default UI of the WebView2 ... will not be shown".
using CapturaFalsa = CancelableFalsa<BaseScreenCaptureStartingEventArgs, IID_ICoreWebView2ScreenCaptureStartingEventArgs>;

class VentanaNuevaFalsa final : public Com<BaseNewWindowRequestedEventArgs> {
 public:
  explicit VentanaNuevaFalsa(std::string uri) : Com({IID_ICoreWebView2NewWindowRequestedEventArgs}), uri_(std::move(uri)) {}
  bool manejada = false;
  // Holds the pointer as given, without adding a reference; it stays null if no handler supplied a
  // window.
  ICoreWebView2* nueva = nullptr;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = copia_com(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    manejada = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* v) override {
    nueva = v;
    return S_OK;
  }

 private:
  std::string uri_;
};

class PermisoFalso final : public Com<BasePermissionRequestedEventArgs> {
 public:
  explicit PermisoFalso(COREWEBVIEW2_PERMISSION_KIND clase)
      : Com({IID_ICoreWebView2PermissionRequestedEventArgs}), clase_(clase) {}
  // Remains at DEFAULT when no handler decides, so a test can tell an explicit denial from no
  // answer.
  COREWEBVIEW2_PERMISSION_STATE estado = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* v) override {
    *v = clase_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE v) override {
    estado = v;
    return S_OK;
  }

 private:
  COREWEBVIEW2_PERMISSION_KIND clase_;
};


// A request's headers; names compared without case, as HTTP does.
class FalloDeProcesoFalso final : public Com<BaseProcessFailedEventArgs> {
 public:
  explicit FalloDeProcesoFalso(COREWEBVIEW2_PROCESS_FAILED_KIND clase) : Com({IID_ICoreWebView2ProcessFailedEventArgs}), clase(clase) {}
  COREWEBVIEW2_PROCESS_FAILED_KIND clase;
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* v) override {
    *v = clase;
    return S_OK;
  }
};

class CabecerasFalsas final : public Com<BaseHttpRequestHeaders> {
 public:
  explicit CabecerasFalsas(std::map<std::string, std::string> cabeceras)
      : Com({IID_ICoreWebView2HttpRequestHeaders}), cabeceras_(std::move(cabeceras)) {}
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR nombre, BOOL* tiene) override {
    *tiene = buscar(nombre) ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR nombre, LPWSTR* valor) override {
    const std::string* v = buscar(nombre);
    if (!v) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *valor = copia_com(*v);
    return S_OK;
  }

 private:
  const std::string* buscar(LPCWSTR nombre) const {
    const std::string buscado = windows::a_utf8(nombre);
    for (const auto& [n, v] : cabeceras_) {
      if (n.size() == buscado.size() && std::equal(n.begin(), n.end(), buscado.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          })) {
        return &v;
      }
    }
    return nullptr;
  }
  std::map<std::string, std::string> cabeceras_;
};

class NavegacionFalsa final : public Com<BaseNavigationStartingEventArgs> {
 public:
  NavegacionFalsa(std::string uri, bool redireccion, std::map<std::string, std::string> cabeceras = {})
      : Com({IID_ICoreWebView2NavigationStartingEventArgs}),
        uri_(std::move(uri)),
        redireccion_(redireccion),
        cabeceras_(std::move(cabeceras)) {}
  bool cancelada = false;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** v) override {
    cabeceras_.AddRef();
    *v = &cabeceras_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* v) override {
    *v = redireccion_ ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = copia_com(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    cancelada = v != FALSE;
    return S_OK;
  }

 private:
  std::string uri_;
  bool redireccion_;
  CabecerasFalsas cabeceras_;
};

// What the program answered a resource request with.
struct RecursoServido {
  int estado;
  std::string razon;
  std::string cabeceras;
  // The bytes read from the response stream, which may include nulls because they are appended by
  // length.
  std::string cuerpo;
};

// Carries the recorded answer from the environment, which creates it, to the request arguments,
// which read it back in put_Response.
class RespuestaDeRecursoFalsa final : public Com<BaseWebResourceResponse> {
 public:
  explicit RespuestaDeRecursoFalsa(RecursoServido r) : Com({IID_ICoreWebView2WebResourceResponse}), servido(std::move(r)) {}
  RecursoServido servido;
};

class SolicitudDeRecursoFalsa final : public Com<BaseWebResourceRequest> {
 public:
  explicit SolicitudDeRecursoFalsa(std::string uri) : Com({IID_ICoreWebView2WebResourceRequest}), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override {
    *v = copia_com(uri_);
    return S_OK;
  }

 private:
  std::string uri_;
};

class RecursoPedidoFalso final : public Com<BaseWebResourceRequestedEventArgs> {
 public:
  explicit RecursoPedidoFalso(std::string uri) : Com({IID_ICoreWebView2WebResourceRequestedEventArgs}), solicitud(std::move(uri)) {}
  // Lives inside the arguments object, so the pointer given by get_Request is valid only as long
  // as these arguments are, whatever its reference count.
  SolicitudDeRecursoFalsa solicitud;
  std::optional<RecursoServido> servido;
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** v) override {
    solicitud.AddRef();
    *v = &solicitud;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* r) override {
    // The cast relies on the response being one of these fakes, as CreateWebResourceResponse makes
    // them. The content is copied, so the record no longer depends on the response object.
    servido = static_cast<RespuestaDeRecursoFalsa*>(r)->servido;
    return S_OK;
  }
};

class WebViewFalsa final : public Com<BaseWebView> {
 public:
  explicit WebViewFalsa(std::string fuente = "about:blank", bool con_interfaz_4 = true)
      // A current runtime: up to ICoreWebView2_27, of which the shell uses only screen capture's event.
      : Com(con_interfaz_4 ? std::vector<IID>{IID_ICoreWebView2, IID_ICoreWebView2_2, IID_ICoreWebView2_3, IID_ICoreWebView2_4,
                                              IID_ICoreWebView2_27}
                           : std::vector<IID>{IID_ICoreWebView2}),
        fuente(std::move(fuente)) {}

  std::string fuente;  // the current document's address
  AjustesFalsos ajustes;
  std::vector<std::string> guiones_al_crear_documento;
  std::vector<std::string> guiones_ejecutados;
  std::vector<std::string> mensajes;  // PostWebMessageAsString
  std::vector<std::string> mensajes_json;
  std::vector<std::string> navegaciones;  // Navigate
  std::vector<std::string> filtros_de_recursos;
  int recargas = 0;  // Reload

  // What a page causes.
  void recibir_texto(const std::string& fuente_del_documento, const std::string& texto) {
    // A string message's JSON form is the string as a JSON literal; the bridge never reads it.
    MensajeFalso m(fuente_del_documento, texto, "\"\"");
    for (auto& [_, h] : mensajes_recibidos_) h->Invoke(this, &m);
  }
  void recibir_json(const std::string& fuente_del_documento, const std::string& json) {
    MensajeFalso m(fuente_del_documento, std::nullopt, json);
    for (auto& [_, h] : mensajes_recibidos_) h->Invoke(this, &m);
  }
  // The navigation starts and, unless a handler cancels it, the new document begins to load (now, or at
  // the test's `cargar_documento`). The address changes only then: "ContentLoading ... follows the
  // NavigationStarting and SourceChanged events", and Source is "the URI of the current top level document".
  bool navegar_a(const std::string& uri, bool cargar = true, bool redireccion = false,
                 std::map<std::string, std::string> cabeceras = {}) {
    NavegacionFalsa n(uri, redireccion, std::move(cabeceras));
    for (auto& [_, h] : navegaciones_empezadas_) h->Invoke(this, &n);
    if (n.cancelada) return false;
    pendiente_ = uri;
    if (cargar) cargar_documento();
    return true;
  }
  // A frame's document posts a message: "WebMessageReceived runs when ... the top-level document of the
  // WebView runs window.chrome.webview.postMessage"; a frame's goes to its ICoreWebView2Frame, never here.
  void recibir_de_marco(const std::string&, const std::string&) { ++mensajes_de_marcos; }
  int mensajes_de_marcos = 0;
  // A frame of the current document navigates; false when refused.
  bool navegar_marco(const std::string& uri) {
    NavegacionFalsa n(uri, false);
    for (auto& [_, h] : marcos_) h->Invoke(this, &n);
    return !n.cancelada;
  }
  // The navigation started last commits (SourceChanged), then its document begins (ContentLoading). Messages
  // of the document before may still arrive after this: "WebMessageReceived events caused by calls to
  // postMessage are not guaranteed to be sequenced with events caused by DOM APIs".
  void cargar_documento() {
    if (pendiente_) fuente = *std::exchange(pendiente_, std::nullopt);
    for (auto& [_, h] : fuentes_) h->Invoke(this, nullptr);
    for (auto& [_, h] : contenidos_) h->Invoke(this, nullptr);
  }
  // The engine asks for a resource whose address matches a filter; nullopt when nobody answered.
  std::optional<RecursoServido> pedir_recurso(const std::string& uri) {
    RecursoPedidoFalso r(uri);
    for (auto& [_, h] : recursos_) h->Invoke(this, &r);
    return r.servido;
  }
  COREWEBVIEW2_PERMISSION_STATE pedir_permiso(COREWEBVIEW2_PERMISSION_KIND clase) {
    PermisoFalso p(clase);
    for (auto& [_, h] : permisos_) h->Invoke(this, &p);
    return p.estado;
  }
  CapturaFalsa empezar_captura() {
    CapturaFalsa c;
    for (auto& [_, h] : capturas_) h->Invoke(this, &c);
    return c;
  }
  // One of the view's processes fails. With the browser process, "the WebView automatically moves to the
  // Closed state": from then on its calls fail as a closed view's do.
  bool cerrada = false;
  void fallar_proceso(COREWEBVIEW2_PROCESS_FAILED_KIND clase) {
    if (clase == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) cerrada = true;
    FalloDeProcesoFalso f(clase);
    for (auto& [_, h] : procesos_fallidos_) h->Invoke(this, &f);
  }
  DescargaFalsa empezar_descarga() {
    DescargaFalsa d;
    for (auto& [_, h] : descargas_) h->Invoke(this, &d);
    return d;
  }
  VentanaNuevaFalsa pedir_ventana(const std::string& uri) {
    VentanaNuevaFalsa v(uri);
    for (auto& [_, h] : ventanas_nuevas_) h->Invoke(this, &v);
    return v;
  }
  std::size_t manejadores() const {
    return fuentes_.size() + mensajes_recibidos_.size() + navegaciones_empezadas_.size() + marcos_.size() + recursos_.size() + permisos_.size() + capturas_.size() + contenidos_.size() + descargas_.size() +
           ventanas_nuevas_.size() + procesos_fallidos_.size();
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** v) override {
    ajustes.AddRef();
    *v = &ajustes;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* v) override {
    if (cerrada) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    *v = copia_com(fuente);
    return S_OK;
  }
  // "This operation starts a navigation and the corresponding NavigationStarting event triggers sometime
  // after Navigate runs"; the runtime reports the address parsed and serialised (lower-case scheme and host,
  // no default port, a path).
  int guiones_pendientes_al_navegar = -1;  // at the first Navigate
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (cerrada) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    if (guiones_pendientes_al_navegar < 0) guiones_pendientes_al_navegar = guiones_pendientes;
    const std::string pedida = windows::a_utf8(uri);
    auto url = analizar_url(pedida);
    if (!url) return E_INVALIDARG;
    navegaciones.push_back(pedida);
    mas_tarde([this, normalizada = std::string(url->href())] { navegar_a(normalizada); });
    return S_OK;
  }
  // "This method runs asynchronously, and you must wait for the completion handler to finish before the
  // injected script is ready to run": answered from the message loop, with `fallo_de_guion` if set.
  HRESULT fallo_de_guion = S_OK;
  int guiones_pendientes = 0;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR guion, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* hecho) override {
    guiones_al_crear_documento.push_back(windows::a_utf8(guion));
    if (!hecho) return S_OK;
    hecho->AddRef();
    ++guiones_pendientes;
    mas_tarde([this, hecho] {
      --guiones_pendientes;
      hecho->Invoke(fallo_de_guion, SUCCEEDED(fallo_de_guion) ? L"guion" : nullptr);
      hecho->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR guion, ICoreWebView2ExecuteScriptCompletedHandler* hecho) override {
    guiones_ejecutados.push_back(windows::a_utf8(guion));
    if (hecho) hecho->Invoke(S_OK, L"null");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR texto) override {
    if (cerrada) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    mensajes.push_back(windows::a_utf8(texto));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override {
    mensajes_json.push_back(windows::a_utf8(json));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* h, EventRegistrationToken* t) override {
    return agregar(fuentes_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken t) override { return quitar(fuentes_, t); }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return agregar(mensajes_recibidos_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken t) override {
    return quitar(mensajes_recibidos_, t);
  }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return agregar(navegaciones_empezadas_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken t) override {
    return quitar(navegaciones_empezadas_, t);
  }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                        EventRegistrationToken* t) override {
    return agregar(marcos_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken t) override { return quitar(marcos_, t); }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                                     EventRegistrationToken* t) override {
    return agregar(recursos_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken t) override { return quitar(recursos_, t); }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
    filtros_de_recursos.push_back(windows::a_utf8(uri));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
    std::erase(filtros_de_recursos, windows::a_utf8(uri));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ScreenCaptureStarting(ICoreWebView2ScreenCaptureStartingEventHandler* h,
                                                      EventRegistrationToken* t) override {
    return agregar(capturas_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_ScreenCaptureStarting(EventRegistrationToken t) override { return quitar(capturas_, t); }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* h,
                                                    EventRegistrationToken* t) override {
    return agregar(permisos_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken t) override { return quitar(permisos_, t); }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h, EventRegistrationToken* t) override {
    return agregar(contenidos_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken t) override { return quitar(contenidos_, t); }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   EventRegistrationToken* t) override {
    return agregar(ventanas_nuevas_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken t) override {
    return quitar(ventanas_nuevas_, t);
  }
  HRESULT STDMETHODCALLTYPE Reload() override {
    ++recargas;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h, EventRegistrationToken* t) override {
    return agregar(procesos_fallidos_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken t) override { return quitar(procesos_fallidos_, t); }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h,
                                                 EventRegistrationToken* t) override {
    return agregar(descargas_, h, t);
  }
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken t) override { return quitar(descargas_, t); }

 private:
  template <class H>
  HRESULT agregar(std::map<INT64, H*>& lista, H* h, EventRegistrationToken* t) {
    // Refused before anything changes, so a failed registration takes no reference and uses up no
    // token.
    if (!h || !t) return E_POINTER;
    // The list's own reference keeps the handler alive after the shell drops its pointer; quitar
    // gives it back.
    h->AddRef();
    // Incremented first, so tokens start at 1 and a zeroed token matches nothing. The counter is
    // shared by all events: if messages get 1 and navigations 2, removing token 1 from navigations
    // finds nothing and leaves both in place.
    t->value = ++siguiente_;
    lista[t->value] = h;
    return S_OK;
  }
  template <class H>
  HRESULT quitar(std::map<INT64, H*>& lista, EventRegistrationToken t) {
    const auto it = lista.find(t.value);
    if (it == lista.end()) return S_OK;  // as the SDK: an unknown token is ignored
    // Released before the erase, because the iterator is no longer valid afterwards.
    it->second->Release();
    lista.erase(it);
    return S_OK;
  }

  std::optional<std::string> pendiente_;  // a navigation started whose document has not begun
  INT64 siguiente_ = 0;
  std::map<INT64, ICoreWebView2SourceChangedEventHandler*> fuentes_;
  std::map<INT64, ICoreWebView2WebMessageReceivedEventHandler*> mensajes_recibidos_;
  std::map<INT64, ICoreWebView2NavigationStartingEventHandler*> navegaciones_empezadas_;
  std::map<INT64, ICoreWebView2NavigationStartingEventHandler*> marcos_;
  std::map<INT64, ICoreWebView2WebResourceRequestedEventHandler*> recursos_;
  std::map<INT64, ICoreWebView2PermissionRequestedEventHandler*> permisos_;
  std::map<INT64, ICoreWebView2ScreenCaptureStartingEventHandler*> capturas_;
  std::map<INT64, ICoreWebView2ContentLoadingEventHandler*> contenidos_;
  std::map<INT64, ICoreWebView2NewWindowRequestedEventHandler*> ventanas_nuevas_;
  std::map<INT64, ICoreWebView2DownloadStartingEventHandler*> descargas_;
  std::map<INT64, ICoreWebView2ProcessFailedEventHandler*> procesos_fallidos_;
};

// A window's controller, holding the web view it gives out.
class ControladorFalso final : public Com<BaseController> {
 public:
  explicit ControladorFalso(HWND padre) : Com({IID_ICoreWebView2Controller, IID_ICoreWebView2Controller2}), padre(padre) {}
  HWND padre;
  WebViewFalsa vista;
  std::optional<RECT> limites;
  std::optional<COREWEBVIEW2_COLOR> fondo;  // DefaultBackgroundColor
  bool visible = false;
  bool cerrado = false;
  int enfoques = 0;

  HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
    limites = r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) override {
    fondo = c;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL v) override {
    visible = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override {
    ++enfoques;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    cerrado = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** v) override {
    if (cerrado) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    vista.AddRef();
    *v = &vista;
    return S_OK;
  }
};

class EntornoFalso final : public Com<BaseEnvironment> {
 public:
  EntornoFalso() : Com({IID_ICoreWebView2Environment}) {}
  // One per window made, in order.
  std::vector<std::unique_ptr<ControladorFalso>> controladores;
  // The answers of the next creations, in order (then S_OK): the IDL names HRESULT_FROM_WIN32(
  // ERROR_INVALID_STATE) (another environment's options on the same folder), E_ABORT (the parent window
  // destroyed first) and E_UNEXPECTED (no access to the user data folder).
  std::vector<HRESULT> respuestas;
  int pedidos = 0;
  // Runs when a creation is asked, before it is answered (to overlap another one with it).
  std::function<void()> al_pedir;

  // The browser process ends: "ProcessFailed will be raised for every WebView2 control associated with the
  // crashed process", and each is closed.
  void fallar_navegador() {
    std::vector<ControladorFalso*> vivos;
    for (auto& c : controladores) {
      if (!c->cerrado) vivos.push_back(c.get());
    }
    for (ControladorFalso* c : vivos) {
      c->cerrado = true;
      c->vista.fallar_proceso(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    }
  }

  // "Asynchronously create a new WebView": the answer comes from the message loop. "If this is caused by a
  // call to DestroyWindow, the creation completed handler will be invoked before DestroyWindow returns"
  // is not modelled: a destroyed parent is answered E_ABORT when the answer comes.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND padre,
                                                         ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* h) override {
    ++pedidos;
    HRESULT hr = S_OK;
    if (!respuestas.empty()) {
      hr = respuestas.front();
      respuestas.erase(respuestas.begin());
    }
    h->AddRef();
    mas_tarde([this, padre, h, hr]() mutable {
      if (SUCCEEDED(hr) && !IsWindow(padre)) hr = E_ABORT;
      if (SUCCEEDED(hr)) {
        controladores.push_back(std::make_unique<ControladorFalso>(padre));
        h->Invoke(S_OK, controladores.back().get());
      } else {
        h->Invoke(hr, nullptr);
      }
      h->Release();
    });
    if (al_pedir) al_pedir();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* contenido, int estado, LPCWSTR razon, LPCWSTR cabeceras,
                                                      ICoreWebView2WebResourceResponse** respuesta) override {
    RecursoServido r{estado, windows::a_utf8(razon), windows::a_utf8(cabeceras), {}};
    if (contenido) {
      const LARGE_INTEGER cero{};
      contenido->Seek(cero, STREAM_SEEK_SET, nullptr);
      char trozo[4096];
      ULONG leidos = 0;
      while (SUCCEEDED(contenido->Read(trozo, sizeof trozo, &leidos)) && leidos > 0) r.cuerpo.append(trozo, leidos);
    }
    respuestas_.push_back(std::make_unique<RespuestaDeRecursoFalsa>(std::move(r)));
    *respuesta = respuestas_.back().get();
    (*respuesta)->AddRef();
    return S_OK;
  }

 private:
  std::vector<std::unique_ptr<RespuestaDeRecursoFalsa>> respuestas_;
};

}  // namespace brevantix::dobles::webview2
