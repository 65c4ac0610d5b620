#pragma once
// A web view whose page process dies or hangs comes back by itself: the runtime shows an error page in
// its place, and a stream would carry it (or a dead panel) until someone noticed.

#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <memory>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::windows {

// What the runtime's documentation says each failure needs.
enum class Recuperacion {
  nada,      // a frame's, the GPU's or a helper's process: the runtime starts another, the page goes on
  recargar,  // the page's renderer ended or hangs: the view stays, with an error page, until reloaded
  recrear,   // the browser process ended: the view is closed for good and must be made again
};
Recuperacion recuperacion_de(COREWEBVIEW2_PROCESS_FAILED_KIND clase);

// Reloads the view's page after a renderer failure, and calls `al_caer_el_navegador` when the browser process
// is gone, for as long as the watcher lives.
class VigilanciaDeProcesos {
 public:
  static Resultado<std::unique_ptr<VigilanciaDeProcesos>> vigilar(ICoreWebView2* vista,
                                                                 std::function<void()> al_caer_el_navegador);
  ~VigilanciaDeProcesos();
  VigilanciaDeProcesos(const VigilanciaDeProcesos&) = delete;
  VigilanciaDeProcesos& operator=(const VigilanciaDeProcesos&) = delete;

 private:
  explicit VigilanciaDeProcesos(ICoreWebView2* vista);
  ICoreWebView2* vista_;
  EventRegistrationToken token_{};
};

}  // namespace brevantix::windows
