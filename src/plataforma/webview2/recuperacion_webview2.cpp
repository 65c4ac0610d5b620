/*
 * Registers one ProcessFailed handler on a web view and turns each failure kind into an action.
 * The handler reloads the page by itself, but leaves a dead browser process to the caller's
 * callback. The watcher holds a reference to the view and the registration's token, and its
 * destructor gives both back.
 */
#include "plataforma/webview2/recuperacion_webview2.hpp"

#include "plataforma/webview2/fallo_webview2.hpp"
#include "plataforma/webview2/manejador_com.hpp"

namespace brevantix::windows {

Recuperacion recuperacion_de(COREWEBVIEW2_PROCESS_FAILED_KIND clase) {
  switch (clase) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      return Recuperacion::recrear;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      return Recuperacion::recargar;
    // Kinds not named above land here too, so a kind the enum gains later is left alone.
    default:
      return Recuperacion::nada;
  }
}

// The view must not be null. The reference taken here keeps the pointer usable until the
// destructor has removed the handler through it.
VigilanciaDeProcesos::VigilanciaDeProcesos(ICoreWebView2* vista) : vista_(vista) { vista_->AddRef(); }

VigilanciaDeProcesos::~VigilanciaDeProcesos() {
  vista_->remove_ProcessFailed(token_);
  vista_->Release();
}

Resultado<std::unique_ptr<VigilanciaDeProcesos>> VigilanciaDeProcesos::vigilar(ICoreWebView2* vista,
                                                                             std::function<void()> al_caer_el_navegador) {
  std::unique_ptr<VigilanciaDeProcesos> v(new VigilanciaDeProcesos(vista));
  // The handler works on the view that raised the event and on its own copy of the callback, so it
  // never reaches back into the watcher.
  Ref<ICoreWebView2ProcessFailedEventHandler> al_fallar(
      manejador<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
          IID_ICoreWebView2ProcessFailedEventHandler,
          [al_caer_el_navegador = std::move(al_caer_el_navegador)](ICoreWebView2* emisor,
                                                                   ICoreWebView2ProcessFailedEventArgs* args) -> HRESULT {
            COREWEBVIEW2_PROCESS_FAILED_KIND clase{};
            // A failure whose kind cannot be read is left as it is.
            if (!emisor || !args || FAILED(args->get_ProcessFailedKind(&clase))) return S_OK;
            // A reload is a new document: the page starts again as at its first load, with what the
            // program holds (shortcuts, the output's place) untouched.
            switch (recuperacion_de(clase)) {
              case Recuperacion::recargar:
                emisor->Reload();
                break;
              case Recuperacion::recrear:
                if (al_caer_el_navegador) al_caer_el_navegador();
                break;
              case Recuperacion::nada:
                break;
            }
            return S_OK;
          }));
  if (auto r = comprobar_webview2(vista->add_ProcessFailed(al_fallar.get(), &v->token_), "add_ProcessFailed"); !r) {
    return fallo(r.error());
  }
  return v;
}

}  // namespace brevantix::windows
