#include "plataforma/webview2/emisor_webview2.hpp"

#include "plataforma/shell/puente/guion_de_pagina.hpp"
#include "plataforma/shell/puente/guion_del_emisor.hpp"

namespace brevantix::windows {

// Added before the page script and before any script of the page, so the built-ins it keeps are the
// originals. WebView2 has no isolated world for added scripts: a page can post a forged request, but never
// a forged origin, since the program reads that from the sending document. Replies come as web messages.
const std::string guion_del_emisor_webview2 = guion_del_emisor(R"JS(  const canal = window.chrome && window.chrome.webview;
  if (!canal || window.top !== window) return;
  const postear = canal.postMessage.bind(canal);
  canal.addEventListener('message', function (e) {
    if (typeof e.data === 'string') responder(e.data);
  });
  function cabecera(id) { return id; }
  function enviar(id, mensaje) { postear(mensaje); }
)JS");

// `top` cannot be redefined by a page, so a frame always sees itself as one.
std::string guion_de_pagina_webview2() { return std::string("if (window.top === window) ") + guion_del_mundo_principal; }

}  // namespace brevantix::windows
