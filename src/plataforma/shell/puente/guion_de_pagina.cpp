#include "plataforma/shell/puente/guion_de_pagina.hpp"

namespace brevantix {

// Built-ins are taken before any page script runs, so later changes to them by the page do
// not reroute its calls. Requests and replies cross as strings, which pass between worlds unchanged (a
// request with large byte arrays is an array, which the other world receives as a copy); the framing is
// positional so that nothing large is escaped or parsed twice.
const char* const guion_del_mundo_principal = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, 'brevantix')) return;
  const w = window;
  const despachar = EventTarget.prototype.dispatchEvent;
  const escuchar = EventTarget.prototype.addEventListener;
  const Evento = CustomEvent, Promesa = Promise, Mapa = Map, Texto = String, Bytes = Uint8Array;
  const aJson = JSON.stringify, deJson = JSON.parse, esArreglo = Array.isArray;
  // Arrays at least this long whose elements are all integers from 0 to 255 travel as binary.
  const minimo_binario = 4096;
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

  // The same bytes as a Uint8Array, or null when the array is short or holds anything but integers from
  // 0 to 255 (a hole, -1, 1.5, "7", true...): those stay JSON and are judged by the program as such.
  function como_bytes(valor) {
    const n = valor.length;
    if (!(n >= minimo_binario)) return null;
    let bytes;
    try { bytes = new Bytes(n); } catch (_) { return null; }
    for (let i = 0; i < n; i++) {
      const e = valor[i];
      if ((e & 255) !== e) return null;
      bytes[i] = e;
    }
    return bytes;
  }

  function invoke(comando, argumentos) {
    return new Promesa(function (resolver, rechazar) {
      let texto, raiz, adjuntos = null;
      // A large byte array in a member of the arguments object is left out of the JSON text (an empty array
      // stands in its place) and sent beside it as binary: writing and reading tens of millions of numbers
      // is what a 50 MiB file would otherwise cost. The replacer sees each value as JSON.stringify would
      // write it (after toJSON), so what the program receives is the same value either way.
      function apartar(clave, valor) {
        if (clave === '') { raiz = valor; return valor; }
        if (this !== raiz || esArreglo(raiz) || !esArreglo(valor)) return valor;
        const bytes = como_bytes(valor);
        if (bytes === null) return valor;
        if (adjuntos === null) adjuntos = [];
        adjuntos[adjuntos.length] = Texto(clave);
        adjuntos[adjuntos.length] = bytes;
        return [];
      }
      try { texto = argumentos === undefined ? '{}' : aJson(argumentos, apartar); }
      catch (error) { rechazar(Texto(error)); return; }
      if (texto === undefined) texto = '{}';
      const id = siguiente++, nombre = Texto(comando);
      pendientes.set(id, { resolver, rechazar });
      // "<id>:<name length>:<name><arguments>": nothing to escape, whatever the name holds. With byte
      // arrays: [that text, key, bytes, key, bytes...].
      let detalle = id + ':' + nombre.length + ':' + nombre + texto;
      if (adjuntos !== null) {
        const partes = [detalle];
        for (let i = 0; i < adjuntos.length; i++) partes[i + 1] = adjuntos[i];
        detalle = partes;
      }
      despachar.call(w, new Evento('brevantix:solicitud', { detail: detalle }));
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

std::string guion_de_evento(std::string_view evento, const JsonOrdenado& carga, const std::vector<std::string>& origenes) {
  const std::string detalle = a_texto_json(JsonOrdenado{{"event", std::string(evento)}, {"payload", carga}});
  // JSON text is a valid script literal, so both values are embedded as JSON. Where the script runs in the
  // page's own world (WebView2), a document of another origin may have replaced Array.prototype.includes and
  // the like: the origins are compared by index and ===, which no page can change (nor location.origin).
  return "{ const o = " + a_texto_json(JsonOrdenado(origenes)) +
         "; for (let i = 0; i < o.length; i++) if (o[i] === location.origin) { window.dispatchEvent(new "
         "CustomEvent('brevantix:evento', { detail: " +
         a_texto_json(JsonOrdenado(detalle)) + " })); break; } }";
}

std::string a_texto_json(const JsonOrdenado& valor) { return valor.dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace); }

}  // namespace brevantix
