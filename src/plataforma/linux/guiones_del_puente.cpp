#include "plataforma/linux/guiones_del_puente.hpp"

namespace brevantix::linux_gtk {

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
