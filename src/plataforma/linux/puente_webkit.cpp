#include "plataforma/linux/puente_webkit.hpp"

#include <atomic>

namespace brevantix::linux_gtk {
namespace {

// Main world. Built-ins are taken before any page script runs, so later changes to them by the page do
// not reroute its calls. Requests and replies cross as strings, the only values that pass between worlds
// unchanged; the framing is positional so that nothing large is escaped or parsed twice.
constexpr const char* guion_del_mundo_principal = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, 'brevantix')) return;
  const w = window;
  const despachar = EventTarget.prototype.dispatchEvent;
  const escuchar = EventTarget.prototype.addEventListener;
  const Evento = CustomEvent, Promesa = Promise, Mapa = Map, Texto = String;
  const aJson = JSON.stringify, deJson = JSON.parse;
  const pendientes = new Mapa();
  const oyentes = new Mapa();
  let siguiente = 1;

  // A reply is "<id>:v<JSON value>" or "<id>:e<failure text>".
  escuchar.call(w, 'brevantix:respuesta', function (e) {
    const d = Texto(e.detail), dos = d.indexOf(':');
    const id = +d.slice(0, dos), p = pendientes.get(id);
    if (!p) return;
    pendientes.delete(id);
    const resto = d.slice(dos + 2);
    if (d[dos + 1] !== 'v') { p.rechazar(resto); return; }
    try { p.resolver(deJson(resto)); } catch (error) { p.rechazar(Texto(error)); }
  });

  escuchar.call(w, 'brevantix:evento', function (e) {
    let d;
    try { d = deJson(e.detail); } catch (_) { return; }
    for (const oyente of Array.from(oyentes.values())) {
      if (oyente.evento !== d.event) continue;
      try { oyente.manejador({ event: d.event, payload: d.payload }); }
      catch (error) { setTimeout(function () { throw error; }); }
    }
  });

  function invoke(comando, argumentos) {
    return new Promesa(function (resolver, rechazar) {
      let texto;
      try { texto = argumentos === undefined ? '{}' : aJson(argumentos); }
      catch (error) { rechazar(Texto(error)); return; }
      if (texto === undefined) texto = '{}';
      const id = siguiente++, nombre = Texto(comando);
      pendientes.set(id, { resolver, rechazar });
      // "<id>:<name length>:<name><arguments>": nothing to escape, whatever the name holds.
      despachar.call(w, new Evento('brevantix:solicitud', { detail: id + ':' + nombre.length + ':' + nombre + texto }));
    });
  }

  async function listen(evento, manejador) {
    if (typeof manejador !== 'function') throw 'the event handler must be a function';
    const id = await invoke('event.listen', { event: evento });
    oyentes.set(id, { evento: Texto(evento), manejador });
    return function unlisten() {
      if (!oyentes.delete(id)) return Promesa.resolve(null);
      return invoke('event.unlisten', { event: evento, id: id });
    };
  }

  Object.defineProperty(w, 'brevantix', {
    value: Object.freeze({ invoke, listen }), enumerable: false, configurable: false, writable: false
  });
})();)JS";

// Isolated world: page scripts cannot reach this code, its `location`, or the message handler.
constexpr const char* guion_del_mundo_aislado = R"JS((function () {
  'use strict';
  const canal = window.webkit.messageHandlers.brevantix;
  function responder(texto) {
    window.dispatchEvent(new CustomEvent('brevantix:respuesta', { detail: texto }));
  }
  window.addEventListener('brevantix:solicitud', function (e) {
    const d = String(e.detail), uno = d.indexOf(':'), dos = d.indexOf(':', uno + 1);
    const id = +d.slice(0, uno), largo = +d.slice(uno + 1, dos);
    if (!Number.isSafeInteger(id) || !Number.isSafeInteger(largo) || largo < 0 || dos + 1 + largo > d.length) return;
    // One string is the cheapest message to post: "<origin>\n<name as JSON><arguments>".
    const peticion = location.origin + '\n' + JSON.stringify(d.substr(dos + 1, largo)) + d.slice(dos + 1 + largo);
    canal.postMessage(peticion).then(function (valor) {
      responder(typeof valor === 'string' ? id + ':v' + valor : id + ':ethe program did not answer');
    }, function (error) {
      const texto = typeof error === 'string' ? error
        : (error && error.message !== undefined ? String(error.message) : String(error));
      responder(id + ':e' + texto);
    });
  });
})();)JS";

JSCContext* contexto_de_respuestas() {
  // One script context of the program's own, made on the UI thread at the first reply and kept for the
  // life of the process: destroying a JavaScriptCore VM buys nothing at exit.
  static JSCContext* const contexto = jsc_context_new();
  return contexto;
}

// The reply object answers on the UI thread only, and only once.
class RespuestaRetenida {
 public:
  RespuestaRetenida(WebKitScriptMessageReply* r, std::shared_ptr<ColaDeUi> cola)
      : respuesta_(webkit_script_message_reply_ref(r)), cola_(std::move(cola)) {}
  ~RespuestaRetenida() {
    if (!respuesta_) return;
    // Unanswered: releasing it makes WebKit answer undefined, which the page sees as a failure. That has to
    // happen on the UI thread; once the loop has ended the post is dropped and the reference with it.
    if (cola_->en_hilo_ui()) {
      webkit_script_message_reply_unref(respuesta_);
    } else {
      cola_->publicar([r = respuesta_] { webkit_script_message_reply_unref(r); });
    }
  }
  RespuestaRetenida(const RespuestaRetenida&) = delete;
  RespuestaRetenida& operator=(const RespuestaRetenida&) = delete;

  void contestar(const Respuesta& r) {
    if (!respuesta_) return;
    if (r) {
      const std::string texto = a_texto_json(*r);
      JSCValue* valor = jsc_value_new_string(contexto_de_respuestas(), texto.c_str());
      webkit_script_message_reply_return_value(respuesta_, valor);
      g_object_unref(valor);
    } else {
      webkit_script_message_reply_return_error_message(respuesta_, r.error().c_str());
    }
    webkit_script_message_reply_unref(respuesta_);
    respuesta_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* respuesta_;
  std::shared_ptr<ColaDeUi> cola_;
};

}  // namespace

void instalar_puente(WebKitUserContentManager* contenido) {
  WebKitUserScript* principal =
      webkit_user_script_new(guion_del_mundo_principal, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* aislado = webkit_user_script_new_for_world(
      guion_del_mundo_aislado, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      mundo_del_puente, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenido, aislado);
  webkit_user_content_manager_add_script(contenido, principal);
  webkit_user_script_unref(aislado);
  webkit_user_script_unref(principal);
  webkit_user_content_manager_register_script_message_handler_with_reply(contenido, manejador_del_puente,
                                                                          mundo_del_puente);
}

std::optional<PeticionDePagina> leer_peticion(JSCValue* mensaje) {
  if (!mensaje || !jsc_value_is_string(mensaje)) return std::nullopt;
  // Split in place: the arguments may be hundreds of megabytes, copied once into the request.
  char* crudo = jsc_value_to_string(mensaje);
  auto peticion = partir_peticion(crudo);
  g_free(crudo);
  return peticion;
}

std::optional<PeticionDePagina> partir_peticion(std::string_view texto) {
  const auto salto = texto.find('\n');
  if (salto == std::string_view::npos || salto + 1 >= texto.size() || texto[salto + 1] != '"') return std::nullopt;
  // The name is a JSON string literal: it ends at the first quote that no backslash escapes.
  std::size_t fin = salto + 2;
  while (fin < texto.size() && texto[fin] != '"') fin += texto[fin] == '\\' ? 2 : 1;
  if (fin >= texto.size()) return std::nullopt;
  auto nombre = analizar_json(texto.substr(salto + 1, fin - salto));
  if (!nombre || !nombre->is_string()) return std::nullopt;
  return PeticionDePagina{nombre->get<std::string>(), std::string(texto.substr(fin + 1)),
                          std::string(texto.substr(0, salto))};
}


Responder responder_por(WebKitScriptMessageReply* respuesta, std::shared_ptr<ColaDeUi> cola) {
  auto retenida = std::make_shared<RespuestaRetenida>(respuesta, cola);
  auto usada = std::make_shared<std::atomic<bool>>(false);
  return [retenida, usada, cola](Respuesta r) {
    if (usada->exchange(true)) return;
    if (cola->en_hilo_ui()) {
      retenida->contestar(r);
      return;
    }
    cola->publicar([retenida, r = std::move(r)] { retenida->contestar(r); });
  };
}

std::string guion_de_evento(std::string_view evento, const JsonOrdenado& carga, const std::vector<std::string>& origenes) {
  const std::string detalle = a_texto_json(JsonOrdenado{{"event", std::string(evento)}, {"payload", carga}});
  // JSON text is a valid script literal, so both values are embedded as JSON.
  return "if (" + a_texto_json(JsonOrdenado(origenes)) +
         ".includes(location.origin)) window.dispatchEvent(new CustomEvent('brevantix:evento', { detail: " +
         a_texto_json(JsonOrdenado(detalle)) + " }));";
}

std::string a_texto_json(const JsonOrdenado& valor) { return valor.dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace); }

}  // namespace brevantix::linux_gtk
