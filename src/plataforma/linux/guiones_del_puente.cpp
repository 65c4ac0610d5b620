#include "plataforma/linux/guiones_del_puente.hpp"

#include "plataforma/puente/guion_del_emisor.hpp"

namespace brevantix::linux_gtk {

// Isolated world: page scripts cannot reach this code, its `location`, or the message handler. The request
// starts with the document's origin; the handler's promise brings the reply.
const std::string guion_del_mundo_aislado = guion_del_emisor(R"JS(  const canal = window.webkit.messageHandlers.brevantix;
  function cabecera() { return location.origin; }
  function enviar(id, mensaje) {
    canal.postMessage(mensaje).then(function (valor) {
      responder(typeof valor === 'string' ? id + ':v' + valor : id + ':ethe program did not answer');
    }, function (error) { fallar(id, error); });
  }
)JS");

}  // namespace brevantix::linux_gtk
