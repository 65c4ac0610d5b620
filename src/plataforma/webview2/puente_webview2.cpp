#include "plataforma/webview2/puente_webview2.hpp"

#include <charconv>
#include <utility>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/shell/puente/guion_de_pagina.hpp"
#include "plataforma/url/url.hpp"
#include "plataforma/webview2/direccion_del_runtime.hpp"
#include "plataforma/webview2/emisor_webview2.hpp"
#include "plataforma/webview2/espera_webview2.hpp"
#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/manejador_com.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

std::optional<MensajeDePagina> leer_mensaje(std::string_view texto, std::string origen) {
  const auto salto = texto.find('\n');
  if (salto == std::string_view::npos || salto == 0) return std::nullopt;
  std::uint64_t id = 0;
  const auto [fin, error] = std::from_chars(texto.data(), texto.data() + salto, id);
  if (error != std::errc{} || fin != texto.data() + salto) return std::nullopt;
  origen += '\n';
  origen += texto.substr(salto + 1);
  auto peticion = partir_peticion(origen);
  if (!peticion) return std::nullopt;
  return MensajeDePagina{id, std::move(*peticion)};
}

std::optional<MensajeDePagina> leer_mensaje_con_bytes(std::string_view json, std::string origen) {
  auto documento = analizar_json(json);
  if (!documento) return std::nullopt;
  const Json& partes = documento->valor();
  if (!partes.is_array() || partes.size() % 2 != 1) return std::nullopt;
  for (const auto& parte : partes) {
    if (!parte.is_string()) return std::nullopt;
  }
  auto mensaje = leer_mensaje(partes[0].get_ref<const std::string&>(), std::move(origen));
  if (!mensaje) return std::nullopt;
  for (std::size_t i = 1; i < partes.size(); i += 2) {
    auto bytes = bytes_de_texto_binario(partes[i + 1].get_ref<const std::string&>());
    if (!bytes) return std::nullopt;
    mensaje->peticion.adjuntos.push_back(Adjunto{partes[i].get<std::string>(), std::move(*bytes)});
  }
  return mensaje;
}

namespace {

// A string the SDK allocated, freed with the task allocator.
std::string tomar_texto(LPWSTR texto) {
  if (!texto) return {};
  std::string utf8 = a_utf8(texto);
  CoTaskMemFree(texto);
  return utf8;
}

// The address as the engine reports it back, so a load the program asked for is recognised.
std::string normalizada(const std::string& direccion, std::string_view esquema) {
  return direccion_del_runtime(direccion, esquema);
}

// A header of the navigation's request: "" when the request has none, nullopt when the headers could not
// be read.
std::optional<std::string> cabecera(ICoreWebView2NavigationStartingEventArgs* args, const wchar_t* nombre) {
  Ref<ICoreWebView2HttpRequestHeaders> cabeceras;
  if (FAILED(args->get_RequestHeaders(cabeceras.out())) || !cabeceras) return std::nullopt;
  BOOL tiene = FALSE;
  if (FAILED(cabeceras->Contains(nombre, &tiene))) return std::nullopt;
  if (!tiene) return std::string();
  LPWSTR valor = nullptr;
  if (FAILED(cabeceras->GetHeader(nombre, &valor))) return std::nullopt;
  return tomar_texto(valor);
}

}  // namespace

struct PuenteWebView2::Estado {
  ICoreWebView2* vista = nullptr;
  ICoreWebView2_4* vista_4 = nullptr;
  ICoreWebView2_27* vista_27 = nullptr;  // screen capture's event, when the runtime has it
  PoliticaDePagina politica;
  AvisosDeVista avisos;
  // The address the program itself last asked this view to load: not judged as a page's navigation.
  std::optional<std::string> carga_del_programa;
  // The top document's address as last reported: a view whose browser process is gone answers nothing, and
  // its window is shown this address again in a new one.
  std::string ultima_direccion;
  EventRegistrationToken fuentes{}, mensajes{}, contenido{}, ventanas_nuevas{}, descargas{}, navegaciones{}, marcos{}, permisos{},
      capturas{};

  ~Estado() {
    vista->remove_SourceChanged(fuentes);
    vista->remove_WebMessageReceived(mensajes);
    vista->remove_ContentLoading(contenido);
    vista->remove_NewWindowRequested(ventanas_nuevas);
    vista->remove_NavigationStarting(navegaciones);
    vista->remove_FrameNavigationStarting(marcos);
    vista->remove_PermissionRequested(permisos);
    if (vista_27) {
      vista_27->remove_ScreenCaptureStarting(capturas);
      vista_27->Release();
    }
    if (vista_4) {
      vista_4->remove_DownloadStarting(descargas);
      vista_4->Release();
    }
    vista->Release();
  }

  void al_recibir(const std::shared_ptr<Estado>& yo, ICoreWebView2WebMessageReceivedEventArgs* args);
};

namespace {

// A reply goes to the web view as "<id>:v<JSON>" or "<id>:e<failure>"; the shell has checked that the view
// still shows the document that asked.
class RespuestaWebView2 final : public RespuestaNativa {
 public:
  RespuestaWebView2(std::weak_ptr<PuenteWebView2::Estado> estado, std::uint64_t id) : estado_(std::move(estado)), id_(id) {}
  void contestar(const Respuesta& r) override {
    auto estado = estado_.lock();
    if (!estado) return;
    const std::string texto = std::to_string(id_) + (r ? ":v" + a_texto_json(*r) : ":e" + r.error());
    estado->vista->PostWebMessageAsString(a_utf16(texto).c_str());
  }

 private:
  std::weak_ptr<PuenteWebView2::Estado> estado_;
  std::uint64_t id_;
};

// Adds both page scripts and waits for both: the runtime injects a script only once its registration has
// answered, and the first navigation follows at once.
Hecho agregar_guiones(ICoreWebView2* vista) {
  struct Espera {
    int faltan = 0;
    HRESULT hr = S_OK;
  };
  auto espera = std::make_shared<Espera>();
  // The sender first: it keeps chrome.webview's postMessage before anything else of the page runs.
  for (const std::string& guion : {std::string(guion_del_emisor_webview2), guion_de_pagina_webview2()}) {
    Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> hecho(
        manejador<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, [espera](HRESULT hr, LPCWSTR) {
              --espera->faltan;
              if (FAILED(hr) && SUCCEEDED(espera->hr)) espera->hr = hr;
              return S_OK;
            }));
    ++espera->faltan;
    const HRESULT hr = vista->AddScriptToExecuteOnDocumentCreated(a_utf16(guion).c_str(), hecho.get());
    if (FAILED(hr)) {
      --espera->faltan;
      return comprobar_webview2(hr, "AddScriptToExecuteOnDocumentCreated");
    }
  }
  if (auto r = esperar_con_mensajes([&] { return espera->faltan == 0; }); !r) return r;
  return comprobar_webview2(espera->hr, "AddScriptToExecuteOnDocumentCreated");
}

}  // namespace

void PuenteWebView2::Estado::al_recibir(const std::shared_ptr<Estado>& yo, ICoreWebView2WebMessageReceivedEventArgs* args) {
  // The sending document's own address, never the web view's current one: a message can arrive from a
  // document that is already being replaced.
  LPWSTR fuente = nullptr;
  if (FAILED(args->get_Source(&fuente))) return;
  std::string origen = origen_de_direccion(tomar_texto(fuente));

  std::optional<MensajeDePagina> mensaje;
  LPWSTR texto = nullptr;
  if (SUCCEEDED(args->TryGetWebMessageAsString(&texto)) && texto) {
    mensaje = leer_mensaje(tomar_texto(texto), std::move(origen));
  } else {
    LPWSTR json = nullptr;
    if (FAILED(args->get_WebMessageAsJson(&json))) return;
    mensaje = leer_mensaje_con_bytes(tomar_texto(json), std::move(origen));
  }
  // Not a request of the page script: nothing to answer.
  if (!mensaje) return;
  avisos.al_recibir(std::move(mensaje->peticion), std::make_unique<RespuestaWebView2>(yo, mensaje->id));
}

PuenteWebView2::PuenteWebView2(std::shared_ptr<Estado> estado) : estado_(std::move(estado)) {}
PuenteWebView2::~PuenteWebView2() = default;

Resultado<std::unique_ptr<PuenteWebView2>> PuenteWebView2::conectar(ICoreWebView2* vista, PoliticaDePagina politica,
                                                                    AvisosDeVista avisos) {
  if (!vista) return fallo("WebView2: no web view");
  auto v = std::make_shared<Estado>();
  v->politica = std::move(politica);
  v->avisos = std::move(avisos);
  v->vista = vista;
  vista->AddRef();
  if (FAILED(vista->QueryInterface(IID_ICoreWebView2_4, reinterpret_cast<void**>(&v->vista_4)))) {
    v->vista_4 = nullptr;
    // Without it a page's downloads could not be stopped.
    return fallo("WebView2: the runtime is too old (ICoreWebView2_4 is missing)");
  }
  if (FAILED(vista->QueryInterface(IID_ICoreWebView2_27, reinterpret_cast<void**>(&v->vista_27)))) v->vista_27 = nullptr;

  Ref<ICoreWebView2Settings> ajustes;
  if (auto r = comprobar_webview2(vista->get_Settings(ajustes.out()), "get_Settings"); !r) return fallo(r.error());
  for (auto [hr, que] : {std::pair{ajustes->put_IsScriptEnabled(TRUE), "IsScriptEnabled"},
                         std::pair{ajustes->put_IsWebMessageEnabled(TRUE), "IsWebMessageEnabled"},
                         std::pair{ajustes->put_AreDevToolsEnabled(FALSE), "AreDevToolsEnabled"},
                         std::pair{ajustes->put_AreHostObjectsAllowed(FALSE), "AreHostObjectsAllowed"}}) {
    if (auto r = comprobar_webview2(hr, que); !r) return fallo(r.error());
  }

  std::weak_ptr<Estado> debil = v;
  Ref<ICoreWebView2WebMessageReceivedEventHandler> mensajes(
      manejador<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [debil](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (auto estado = debil.lock(); estado && args) estado->al_recibir(estado, args);
            return S_OK;
          }));
  if (auto r = comprobar_webview2(vista->add_WebMessageReceived(mensajes.get(), &v->mensajes), "add_WebMessageReceived"); !r) {
    return fallo(r.error());
  }

  // Every change of the top document's address, a new document's or the same one's (history.pushState).
  Ref<ICoreWebView2SourceChangedEventHandler> fuentes(
      manejador<ICoreWebView2SourceChangedEventHandler, ICoreWebView2*, ICoreWebView2SourceChangedEventArgs*>(
          IID_ICoreWebView2SourceChangedEventHandler, [debil](ICoreWebView2* emisor, ICoreWebView2SourceChangedEventArgs*) {
            LPWSTR uri = nullptr;
            if (auto estado = debil.lock(); estado && emisor && SUCCEEDED(emisor->get_Source(&uri))) {
              estado->ultima_direccion = tomar_texto(uri);
            }
            return S_OK;
          }));
  if (auto r = comprobar_webview2(vista->add_SourceChanged(fuentes.get(), &v->fuentes), "add_SourceChanged"); !r) {
    return fallo(r.error());
  }

  // A new document: the old one's listeners and owed replies are gone with it.
  Ref<ICoreWebView2ContentLoadingEventHandler> contenido(
      manejador<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
          IID_ICoreWebView2ContentLoadingEventHandler, [debil](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            if (auto estado = debil.lock()) estado->avisos.al_documento_nuevo();
            return S_OK;
          }));
  if (auto r = comprobar_webview2(vista->add_ContentLoading(contenido.get(), &v->contenido), "add_ContentLoading"); !r) {
    return fallo(r.error());
  }

  // While a navigation starts, the web view's address is still the document that asked for it. A window
  // that keeps to trusted origins also keeps its top document there, unless a trusted document sent it
  // elsewhere (the request's referrer tells).
  auto juzgar = [debil](ICoreWebView2* emisor, ICoreWebView2NavigationStartingEventArgs* args, bool principal) {
    auto estado = debil.lock();
    if (!estado || !args) return S_OK;
    LPWSTR uri = nullptr;
    if (FAILED(args->get_Uri(&uri))) return args->put_Cancel(TRUE);
    const std::string destino = tomar_texto(uri);
    if (principal && estado->carga_del_programa == normalizada(destino, estado->politica.esquema_propio)) {
      estado->carga_del_programa.reset();
      return S_OK;
    }
    BOOL redireccion = FALSE;
    LPWSTR fuente = nullptr;
    if (FAILED(args->get_IsRedirected(&redireccion)) || FAILED(emisor->get_Source(&fuente))) {
      return args->put_Cancel(TRUE);
    }
    if (!estado->politica.navegacion_permitida(destino, tomar_texto(fuente), redireccion != FALSE)) {
      return args->put_Cancel(TRUE);
    }
    if (principal && !estado->politica.confiados.empty()) {
      auto referente = cabecera(args, L"Referer");
      if (!referente || !estado->politica.documento_principal_permitido(destino, *referente)) return args->put_Cancel(TRUE);
    }
    return S_OK;
  };
  Ref<ICoreWebView2NavigationStartingEventHandler> navegaciones(
      manejador<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [juzgar](ICoreWebView2* emisor, ICoreWebView2NavigationStartingEventArgs* args) {
            return juzgar(emisor, args, true);
          }));
  Ref<ICoreWebView2NavigationStartingEventHandler> marcos(
      manejador<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [juzgar](ICoreWebView2* emisor, ICoreWebView2NavigationStartingEventArgs* args) {
            return juzgar(emisor, args, false);
          }));
  if (auto r = comprobar_webview2(vista->add_NavigationStarting(navegaciones.get(), &v->navegaciones), "add_NavigationStarting");
      !r) {
    return fallo(r.error());
  }
  if (auto r = comprobar_webview2(vista->add_FrameNavigationStarting(marcos.get(), &v->marcos), "add_FrameNavigationStarting");
      !r) {
    return fallo(r.error());
  }

  // Only the program opens windows: handled, with no new web view given, the request opens nothing.
  Ref<ICoreWebView2NewWindowRequestedEventHandler> ventanas_nuevas(
      manejador<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            static_assert(!PoliticaDePagina::ventanas_nuevas_permitidas);
            return args ? args->put_Handled(TRUE) : E_POINTER;
          }));
  if (auto r = comprobar_webview2(vista->add_NewWindowRequested(ventanas_nuevas.get(), &v->ventanas_nuevas), "add_NewWindowRequested");
      !r) {
    return fallo(r.error());
  }

  // No page is granted the camera, the microphone, notifications, the clipboard or anything else it asks for.
  Ref<ICoreWebView2PermissionRequestedEventHandler> permisos(
      manejador<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            static_assert(!PoliticaDePagina::permisos_concedidos);
            return args ? args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY) : E_POINTER;
          }));
  if (auto r = comprobar_webview2(vista->add_PermissionRequested(permisos.get(), &v->permisos), "add_PermissionRequested"); !r) {
    return fallo(r.error());
  }

  // getDisplayMedia() asks through its own event, not PermissionRequested: cancelled too.
  if (v->vista_27) {
    Ref<ICoreWebView2ScreenCaptureStartingEventHandler> capturas(
        manejador<ICoreWebView2ScreenCaptureStartingEventHandler, ICoreWebView2*, ICoreWebView2ScreenCaptureStartingEventArgs*>(
            IID_ICoreWebView2ScreenCaptureStartingEventHandler,
            [](ICoreWebView2*, ICoreWebView2ScreenCaptureStartingEventArgs* args) {
              if (!args) return E_POINTER;
              args->put_Handled(TRUE);
              return args->put_Cancel(TRUE);
            }));
    if (auto r = comprobar_webview2(v->vista_27->add_ScreenCaptureStarting(capturas.get(), &v->capturas), "add_ScreenCaptureStarting");
        !r) {
      return fallo(r.error());
    }
  }

  // The program saves files itself; a download a page starts is cancelled, without the download UI.
  Ref<ICoreWebView2DownloadStartingEventHandler> descargas(
      manejador<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*>(
          IID_ICoreWebView2DownloadStartingEventHandler, [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
            static_assert(!PoliticaDePagina::descargas_permitidas);
            if (!args) return E_POINTER;
            args->put_Handled(TRUE);
            return args->put_Cancel(TRUE);
          }));
  if (auto r = comprobar_webview2(v->vista_4->add_DownloadStarting(descargas.get(), &v->descargas), "add_DownloadStarting"); !r) {
    return fallo(r.error());
  }

  if (auto r = agregar_guiones(vista); !r) return fallo(r.error());
  return std::unique_ptr<PuenteWebView2>(new PuenteWebView2(std::move(v)));
}

Hecho PuenteWebView2::navegar(std::string_view direccion) {
  estado_->carga_del_programa = normalizada(std::string(direccion), estado_->politica.esquema_propio);
  return comprobar_webview2(estado_->vista->Navigate(a_utf16(direccion).c_str()), "Navigate");
}

std::string PuenteWebView2::direccion_actual() {
  LPWSTR uri = nullptr;
  if (FAILED(estado_->vista->get_Source(&uri)) || !uri) return estado_->ultima_direccion;
  return estado_->ultima_direccion = tomar_texto(uri);
}

std::string PuenteWebView2::origen_del_documento() { return origen_de_direccion(direccion_actual()); }

void PuenteWebView2::evaluar(const std::string& guion, std::function<void()> hecho) {
  // The completion comes back on the UI thread once the script has run (or failed to).
  auto compartido = std::make_shared<std::function<void()>>(std::move(hecho));
  Ref<ICoreWebView2ExecuteScriptCompletedHandler> al_terminar(
      manejador<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
          IID_ICoreWebView2ExecuteScriptCompletedHandler, [compartido](HRESULT, LPCWSTR) {
            if (auto h = std::exchange(*compartido, nullptr)) h();
            return S_OK;
          }));
  if (FAILED(estado_->vista->ExecuteScript(a_utf16(guion).c_str(), al_terminar.get()))) {
    if (auto h = std::exchange(*compartido, nullptr)) h();
  }
}

}  // namespace brevantix::windows
