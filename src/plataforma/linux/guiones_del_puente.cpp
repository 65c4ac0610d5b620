#include "plataforma/linux/guiones_del_puente.hpp"

namespace brevantix::linux_gtk {

// Main world. Built-ins are taken before any page script runs, so later changes to them by the page do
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

// Isolated world: page scripts cannot reach this code, its `location`, or the message handler.
const char* const guion_del_mundo_aislado = R"JS((function () {
  'use strict';
  const canal = window.webkit.messageHandlers.brevantix;
  function responder(texto) {
    window.dispatchEvent(new CustomEvent('brevantix:respuesta', { detail: texto }));
  }
  // The bytes as a string of as many characters, each the code of one byte (U+0000 to U+00FF): script
  // messages carry no binary values, and the engine keeps such a string at one byte per character, made
  // natively here without any per-element script work.
  function texto_binario(bytes) {
    return new Promise(function (hecho, fallido) {
      const lector = new FileReader();
      lector.onload = function () { hecho(lector.result); };
      lector.onerror = function () { fallido(lector.error); };
      lector.readAsBinaryString(new Blob([bytes]));
    });
  }
  window.addEventListener('brevantix:solicitud', function (e) {
    // The detail is a copy made for this world: a string, or [string, key, Uint8Array, ...].
    const detalle = e.detail, conBytes = Array.isArray(detalle);
    const d = String(conBytes ? detalle[0] : detalle), uno = d.indexOf(':'), dos = d.indexOf(':', uno + 1);
    const id = +d.slice(0, uno), largo = +d.slice(uno + 1, dos);
    if (!Number.isSafeInteger(id) || !Number.isSafeInteger(largo) || largo < 0 || dos + 1 + largo > d.length) return;
    // One string is the cheapest message to post: "<origin>\n<name as JSON><arguments>".
    let peticion = location.origin + '\n' + JSON.stringify(d.substr(dos + 1, largo)) + d.slice(dos + 1 + largo);
    function fallar(error) {
      const texto = typeof error === 'string' ? error
        : (error && error.message !== undefined ? String(error.message) : String(error));
      responder(id + ':e' + texto);
    }
    function enviar(mensaje) {
      canal.postMessage(mensaje).then(function (valor) {
        responder(typeof valor === 'string' ? id + ':v' + valor : id + ':ethe program did not answer');
      }, fallar);
    }
    if (!conBytes) { enviar(peticion); return; }
    // To the program: [text, key, bytes as a binary string, ...].
    const claves = [], lecturas = [];
    for (let i = 1; i + 1 < detalle.length; i += 2) {
      if (typeof detalle[i] !== 'string' || !(detalle[i + 1] instanceof Uint8Array)) return;
      claves.push(detalle[i]);
      lecturas.push(texto_binario(detalle[i + 1]));
    }
    Promise.all(lecturas).then(function (textos) {
      const partes = [peticion];
      for (let i = 0; i < textos.length; i++) partes.push(claves[i], textos[i]);
      enviar(partes);
    }, fallar);
  });
})();)JS";

}  // namespace brevantix::linux_gtk
