#include "plataforma/windows/emisor_webview2.hpp"

#include "plataforma/puente/guion_de_pagina.hpp"

namespace brevantix::windows {

// Added before the page script and before any script of the page, so the built-ins it keeps are the
// originals. WebView2 has no isolated world for added scripts: a page can post a forged request, but never
// a forged origin, since the program reads that from the sending document.
const char* const guion_del_emisor_webview2 = R"JS((function () {
  'use strict';
  const canal = window.chrome && window.chrome.webview;
  if (!canal || window.top !== window) return;
  const postear = canal.postMessage.bind(canal);
  const despachar = EventTarget.prototype.dispatchEvent;
  const Evento = CustomEvent, Texto = String, aJson = JSON.stringify, esArreglo = Array.isArray;
  function responder(texto) {
    despachar.call(window, new Evento('brevantix:respuesta', { detail: texto }));
  }
  canal.addEventListener('message', function (e) {
    if (typeof e.data === 'string') responder(e.data);
  });
  // One byte per character (U+0000 to U+00FF), made natively: web messages carry no binary values.
  function texto_binario(bytes) {
    return new Promise(function (hecho, fallido) {
      const lector = new FileReader();
      lector.onload = function () { hecho(lector.result); };
      lector.onerror = function () { fallido(lector.error); };
      lector.readAsBinaryString(new Blob([bytes]));
    });
  }
  window.addEventListener('brevantix:solicitud', function (e) {
    const detalle = e.detail, conBytes = esArreglo(detalle);
    const d = Texto(conBytes ? detalle[0] : detalle), uno = d.indexOf(':'), dos = d.indexOf(':', uno + 1);
    const id = +d.slice(0, uno), largo = +d.slice(uno + 1, dos);
    if (!Number.isSafeInteger(id) || !Number.isSafeInteger(largo) || largo < 0 || dos + 1 + largo > d.length) return;
    const peticion = id + '\n' + aJson(d.substr(dos + 1, largo)) + d.slice(dos + 1 + largo);
    if (!conBytes) { postear(peticion); return; }
    const claves = [], lecturas = [];
    for (let i = 1; i + 1 < detalle.length; i += 2) {
      if (typeof detalle[i] !== 'string' || !(detalle[i + 1] instanceof Uint8Array)) return;
      claves.push(detalle[i]);
      lecturas.push(texto_binario(detalle[i + 1]));
    }
    Promise.all(lecturas).then(function (textos) {
      const partes = [peticion];
      for (let i = 0; i < textos.length; i++) partes.push(claves[i], textos[i]);
      postear(partes);
    }, function (error) { responder(id + ':e' + Texto(error && error.message !== undefined ? error.message : error)); });
  });
})();)JS";

// `top` cannot be redefined by a page, so a frame always sees itself as one.
std::string guion_de_pagina_webview2() { return std::string("if (window.top === window) ") + guion_del_mundo_principal; }

}  // namespace brevantix::windows
