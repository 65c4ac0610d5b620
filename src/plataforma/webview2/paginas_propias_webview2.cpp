/*
 * Answers the web view's requests for the program's own scheme from memory. Serving registers a
 * handler and an address filter on the view; a matching request then goes to one method, which
 * picks the status, headers and body and attaches a response made by the environment. Destroying
 * the server object ends the serving, so its owner must keep it while pages are needed.
 */
#include "plataforma/webview2/paginas_propias_webview2.hpp"

#include <shlwapi.h>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/url/url.hpp"
#include "plataforma/webview2/manejador_com.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

bool es_indice(const std::string& direccion, std::string_view esquema) {
  auto url = analizar_url(direccion);
  if (!url || url->esquema() != esquema || url->host() != "localhost") return false;
  return url->ruta() == "/" || url->ruta() == "/index.html";
}

}  // namespace

// The filter is built from the member, since the parameter has already been moved from; this needs
// paginas_ declared before filtro_ in the class.
ServidorDePaginasPropias::ServidorDePaginasPropias(ICoreWebView2* vista, ICoreWebView2Environment* entorno,
                                                   PaginasPropias paginas)
    : vista_(vista),
      entorno_(entorno),
      paginas_(std::move(paginas)),
      filtro_(a_utf16(paginas_.esquema_propio + "://localhost/*")) {
  vista_->AddRef();
  entorno_->AddRef();
}

// The handler holds a bare pointer to this object, so it is removed before the object goes; the
// view is released last because the removals call it.
ServidorDePaginasPropias::~ServidorDePaginasPropias() {
  vista_->remove_WebResourceRequested(token_);
  vista_->RemoveWebResourceRequestedFilter(filtro_.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  entorno_->Release();
  vista_->Release();
}

Resultado<std::unique_ptr<ServidorDePaginasPropias>> ServidorDePaginasPropias::servir(ICoreWebView2* vista,
                                                                                      ICoreWebView2Environment* entorno,
                                                                                      PaginasPropias paginas) {
  if (!vista || !entorno) return fallo("WebView2: no web view to serve the program's pages to");
  std::unique_ptr<ServidorDePaginasPropias> s(new ServidorDePaginasPropias(vista, entorno, std::move(paginas)));
  Ref<ICoreWebView2WebResourceRequestedEventHandler> h(
      manejador<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [p = s.get()](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            return args ? p->atender(args) : E_POINTER;
          }));
  HRESULT hr = vista->add_WebResourceRequested(h.get(), &s->token_);
  // The event is raised only for addresses that match a filter, so the handler alone would see
  // nothing.
  if (SUCCEEDED(hr)) hr = vista->AddWebResourceRequestedFilter(s->filtro_.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(hr)) return fallo("WebView2: serving the program's pages failed: " + texto_de_error(static_cast<unsigned long>(hr)));
  return s;
}

HRESULT ServidorDePaginasPropias::atender(ICoreWebView2WebResourceRequestedEventArgs* args) {
  Ref<ICoreWebView2WebResourceRequest> solicitud;
  LPWSTR uri = nullptr;
  if (FAILED(args->get_Request(solicitud.out())) || !solicitud || FAILED(solicitud->get_Uri(&uri))) return E_FAIL;
  const std::string direccion = a_utf8(uri ? uri : L"");
  CoTaskMemFree(uri);

  int estado = 404;
  const wchar_t* razon = L"Not Found";
  std::string cuerpo;
  std::wstring cabeceras = L"Content-Type: text/plain";
  if (es_indice(direccion, paginas_.esquema_propio)) {
    // Every request gets an answer, even when making the page fails: an unanswered one leaves the load hanging.
    bool hecha = false;
    con_barrera("the program's own page", [&] {
      // The flag is set after the page is made, so a failure leaves it false and the body empty.
      cuerpo = paginas_.pagina_de_carga();
      hecha = true;
    });
    if (hecha) {
      estado = 200;
      razon = L"OK";
      cabeceras = L"Content-Type: text/html\r\nContent-Security-Policy: " + a_utf16(paginas_.politica_de_contenido);
    } else {
      estado = 500;
      razon = L"Internal Server Error";
    }
  }
  // The stream takes its own copy of the bytes, so the body need not outlive this call.
  Ref<IStream> flujo(SHCreateMemStream(reinterpret_cast<const BYTE*>(cuerpo.data()), static_cast<UINT>(cuerpo.size())));
  if (!flujo) return E_OUTOFMEMORY;
  Ref<ICoreWebView2WebResourceResponse> respuesta;
  if (HRESULT hr = entorno_->CreateWebResourceResponse(flujo.get(), estado, razon, cabeceras.c_str(), respuesta.out());
      FAILED(hr)) {
    return hr;
  }
  return args->put_Response(respuesta.get());
}

}  // namespace brevantix::windows
