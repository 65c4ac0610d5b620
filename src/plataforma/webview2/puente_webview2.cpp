#include "plataforma/webview2/puente_webview2.hpp"

#include <atomic>
#include <charconv>
#include <utility>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/shell/documento_principal.hpp"
#include "plataforma/shell/navegacion_vedada.hpp"
#include "plataforma/shell/puente/guion_de_pagina.hpp"
#include "plataforma/url/url.hpp"
#include "plataforma/webview2/emisor_webview2.hpp"
#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/manejador_com.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

std::string origen_de_direccion(std::string_view direccion) {
  auto url = analizar_url(direccion);
  if (!url) return "null";
  // The engine gives the program's own scheme a host, so its documents have a real origin.
  if (url->esquema() == "brevantix" && !url->host().empty()) return "brevantix://" + std::string(url->host());
  return url->origen();
}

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

ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* sin_respuesta_de_guion() {
  return manejador<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, nullptr);
}

// The address as the engine reports it back (normalised), so a load the program asked for is recognised.
std::string normalizada(const std::string& direccion) {
  auto url = analizar_url(direccion);
  return url ? url->href() : direccion;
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

struct PuenteWebView2::Vista {
  std::string etiqueta;
  ICoreWebView2* vista = nullptr;
  ICoreWebView2_4* vista_4 = nullptr;
  // Counts the documents the web view has shown: a reply goes only to the document that asked.
  std::uint64_t documento = 0;
  // The address the program itself last asked this view to load: not judged as a page's navigation.
  std::optional<std::string> carga_del_programa;
  // Where the top document keeps to ("scheme://host[:port]"); empty: anywhere.
  std::vector<std::string> confiados;
  EventRegistrationToken mensajes{}, contenido{}, ventanas_nuevas{}, descargas{}, navegaciones{}, marcos{}, permisos{};

  ~Vista() {
    vista->remove_WebMessageReceived(mensajes);
    vista->remove_ContentLoading(contenido);
    vista->remove_NewWindowRequested(ventanas_nuevas);
    vista->remove_NavigationStarting(navegaciones);
    vista->remove_FrameNavigationStarting(marcos);
    vista->remove_PermissionRequested(permisos);
    if (vista_4) {
      vista_4->remove_DownloadStarting(descargas);
      vista_4->Release();
    }
    vista->Release();
  }
};

PuenteWebView2::PuenteWebView2(HiloUi& ui, std::string nombre_de_la_app, std::string version_de_la_app,
                               std::string esquema_propio, BuscarVentana ventanas, LeerMonitores monitores)
    : ui_(ui),
      esquema_propio_(std::move(esquema_propio)),
      ventanas_(std::move(ventanas)),
      monitores_(std::move(monitores)),
      paginas_(*this, std::move(nombre_de_la_app), std::move(version_de_la_app)) {}

PuenteWebView2::~PuenteWebView2() { vistas_.clear(); }

Hecho PuenteWebView2::conectar(const std::string& etiqueta, ICoreWebView2* vista, std::vector<std::string> confiados) {
  if (!vista) return fallo("WebView2: no web view for window " + etiqueta);
  auto v = std::make_shared<Vista>();
  v->etiqueta = etiqueta;
  v->confiados = std::move(confiados);
  v->vista = vista;
  vista->AddRef();
  if (FAILED(vista->QueryInterface(IID_ICoreWebView2_4, reinterpret_cast<void**>(&v->vista_4)))) {
    v->vista_4 = nullptr;
    // Without it a page's downloads could not be stopped.
    return fallo("WebView2: the runtime is too old (ICoreWebView2_4 is missing)");
  }

  Ref<ICoreWebView2Settings> ajustes;
  if (auto r = comprobar_webview2(vista->get_Settings(ajustes.out()), "get_Settings"); !r) return r;
  for (auto [hr, que] : {std::pair{ajustes->put_IsScriptEnabled(TRUE), "IsScriptEnabled"},
                         std::pair{ajustes->put_IsWebMessageEnabled(TRUE), "IsWebMessageEnabled"},
                         std::pair{ajustes->put_AreDevToolsEnabled(FALSE), "AreDevToolsEnabled"},
                         std::pair{ajustes->put_AreHostObjectsAllowed(FALSE), "AreHostObjectsAllowed"}}) {
    if (auto r = comprobar_webview2(hr, que); !r) return r;
  }

  // The sender first: it keeps chrome.webview's postMessage before anything else of the page runs.
  for (const std::string& guion : {std::string(guion_del_emisor_webview2), guion_de_pagina_webview2()}) {
    Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> hecho(sin_respuesta_de_guion());
    if (auto r = comprobar_webview2(vista->AddScriptToExecuteOnDocumentCreated(a_utf16(guion).c_str(), hecho.get()),
                                    "AddScriptToExecuteOnDocumentCreated");
        !r) {
      return r;
    }
  }

  std::weak_ptr<Vista> debil = v;
  Ref<ICoreWebView2WebMessageReceivedEventHandler> mensajes(
      manejador<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [this, debil](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            if (auto vista = debil.lock(); vista && args) al_recibir(vista, args);
            return S_OK;
          }));
  if (auto r = comprobar_webview2(vista->add_WebMessageReceived(mensajes.get(), &v->mensajes), "add_WebMessageReceived"); !r) {
    return r;
  }

  // A new document: the old one's listeners and owed replies are gone with it.
  Ref<ICoreWebView2ContentLoadingEventHandler> contenido(
      manejador<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
          IID_ICoreWebView2ContentLoadingEventHandler, [this, debil](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            if (auto vista = debil.lock()) {
              ++vista->documento;
              paginas_.olvidar_ventana(vista->etiqueta);
            }
            return S_OK;
          }));
  if (auto r = comprobar_webview2(vista->add_ContentLoading(contenido.get(), &v->contenido), "add_ContentLoading"); !r) return r;

  // A remote page may not reach the program's own pages or local files, in the top document or a frame.
  // While a navigation starts, the web view's address is still the document that asked for it. A window
  // that keeps to trusted origins also keeps its top document there, unless a trusted document sent it
  // elsewhere (the request's referrer tells).
  auto juzgar = [debil, esquema = esquema_propio_](ICoreWebView2* emisor, ICoreWebView2NavigationStartingEventArgs* args, bool principal) {
    auto vista = debil.lock();
    if (!vista || !args) return S_OK;
    LPWSTR uri = nullptr;
    if (FAILED(args->get_Uri(&uri))) return args->put_Cancel(TRUE);
    const std::string destino = tomar_texto(uri);
    if (principal && vista->carga_del_programa == normalizada(destino)) {
      vista->carga_del_programa.reset();
      return S_OK;
    }
    BOOL redireccion = FALSE;
    LPWSTR fuente = nullptr;
    if (FAILED(args->get_IsRedirected(&redireccion)) || FAILED(emisor->get_Source(&fuente))) {
      return args->put_Cancel(TRUE);
    }
    const std::string documento = tomar_texto(fuente);
    if (navegacion_vedada(destino, documento == "about:blank" ? "" : documento, redireccion != FALSE,
                          esquema)) {
      return args->put_Cancel(TRUE);
    }
    if (principal && !vista->confiados.empty()) {
      auto referente = cabecera(args, L"Referer");
      if (!referente || documento_principal_vedado(destino, *referente, vista->confiados, esquema)) {
        return args->put_Cancel(TRUE);
      }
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
    return r;
  }
  if (auto r = comprobar_webview2(vista->add_FrameNavigationStarting(marcos.get(), &v->marcos), "add_FrameNavigationStarting");
      !r) {
    return r;
  }

  // Only the program opens windows: handled, with no new web view given, the request opens nothing.
  Ref<ICoreWebView2NewWindowRequestedEventHandler> ventanas_nuevas(
      manejador<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            return args ? args->put_Handled(TRUE) : E_POINTER;
          }));
  if (auto r = comprobar_webview2(vista->add_NewWindowRequested(ventanas_nuevas.get(), &v->ventanas_nuevas), "add_NewWindowRequested");
      !r) {
    return r;
  }

  // No page is granted the camera, the microphone, notifications, the clipboard or anything else it asks for.
  Ref<ICoreWebView2PermissionRequestedEventHandler> permisos(
      manejador<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            return args ? args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY) : E_POINTER;
          }));
  if (auto r = comprobar_webview2(vista->add_PermissionRequested(permisos.get(), &v->permisos), "add_PermissionRequested"); !r) {
    return r;
  }

  // The program saves files itself; a download a page starts is cancelled, without the download UI.
  Ref<ICoreWebView2DownloadStartingEventHandler> descargas(
      manejador<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*>(
          IID_ICoreWebView2DownloadStartingEventHandler, [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
            if (!args) return E_POINTER;
            args->put_Handled(TRUE);
            return args->put_Cancel(TRUE);
          }));
  if (auto r = comprobar_webview2(v->vista_4->add_DownloadStarting(descargas.get(), &v->descargas), "add_DownloadStarting"); !r) {
    return r;
  }

  vistas_.insert_or_assign(etiqueta, std::move(v));
  return {};
}

Hecho PuenteWebView2::navegar(std::string_view etiqueta, const std::string& direccion) {
  const auto it = vistas_.find(etiqueta);
  if (it == vistas_.end()) return fallo("no window " + std::string(etiqueta));
  it->second->carga_del_programa = normalizada(direccion);
  return comprobar_webview2(it->second->vista->Navigate(a_utf16(direccion).c_str()), "Navigate");
}

void PuenteWebView2::desconectar(std::string_view etiqueta) {
  if (auto it = vistas_.find(etiqueta); it != vistas_.end()) vistas_.erase(it);
  paginas_.olvidar_ventana(etiqueta);
}

void PuenteWebView2::al_recibir(const std::shared_ptr<Vista>& vista, ICoreWebView2WebMessageReceivedEventArgs* args) {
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

  auto usada = std::make_shared<std::atomic<bool>>(false);
  Responder responder = [&ui = ui_, debil = std::weak_ptr<Vista>(vista), documento = vista->documento,
                         id = mensaje->id, usada](Respuesta r) {
    if (usada->exchange(true)) return;
    std::string texto = std::to_string(id) + (r ? ":v" + a_texto_json(*r) : ":e" + r.error());
    auto enviar = [debil, documento, texto = std::move(texto)] {
      auto vista = debil.lock();
      if (!vista || vista->documento != documento) return;
      vista->vista->PostWebMessageAsString(a_utf16(texto).c_str());
    };
    if (ui.en_hilo_ui()) {
      enviar();
    } else {
      ui.publicar(std::move(enviar));
    }
  };
  paginas_.recibir(vista->etiqueta, std::move(mensaje->peticion), std::move(responder));
}

void PuenteWebView2::evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) {
  const auto it = vistas_.find(etiqueta);
  if (it == vistas_.end()) {
    hecho();
    return;
  }
  // The completion comes back on the UI thread once the script has run (or failed to).
  auto compartido = std::make_shared<std::function<void()>>(std::move(hecho));
  Ref<ICoreWebView2ExecuteScriptCompletedHandler> al_terminar(
      manejador<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
          IID_ICoreWebView2ExecuteScriptCompletedHandler, [compartido](HRESULT, LPCWSTR) {
            if (auto h = std::exchange(*compartido, nullptr)) h();
            return S_OK;
          }));
  if (FAILED(it->second->vista->ExecuteScript(a_utf16(guion).c_str(), al_terminar.get()))) {
    if (auto h = std::exchange(*compartido, nullptr)) h();
  }
}

std::shared_ptr<Ventana> PuenteWebView2::ventana(std::string_view etiqueta) {
  return ventanas_ ? ventanas_(etiqueta) : nullptr;
}

Resultado<std::vector<Monitor>> PuenteWebView2::monitores() {
  if (!monitores_) return fallo("no monitors");
  return monitores_();
}

}  // namespace brevantix::windows
