#include "plataforma/gtk/guiones_del_puente.hpp"

#include "plataforma/shell/puente/guion_del_emisor.hpp"

namespace brevantix::linux_gtk {

// Isolated world: page scripts cannot reach this code, its `location`, or the message handler. The request
// starts with the document's origin; the handler's promise brings the reply.
const std::string guion_del_mundo_aislado = guion_del_emisor(R"JS(  const canal = window.webkit.messageHandlers.brevantix;
  function cabecera() { return location.origin; }
  // The program answers with a failure whose text is U+0001, then "v" and the JSON reply or "e" and the
  // failure text (see puente_webkit.cpp); a message it never answered resolves undefined.
  function enviar(id, mensaje) {
    canal.postMessage(mensaje).then(function () {
      responder(id + ':ethe program did not answer');
    }, function (error) {
      const texto = error && error.message;
      if (typeof texto === 'string' && texto[0] === '\u0001') responder(id + ':' + texto.slice(1));
      else fallar(id, error);
    });
  }
)JS");

}  // namespace brevantix::linux_gtk
