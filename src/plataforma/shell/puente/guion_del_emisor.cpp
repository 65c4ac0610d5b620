#include "plataforma/shell/puente/guion_del_emisor.hpp"

namespace brevantix {

namespace {

// Built-ins are kept before any page script runs where the sender shares the page's world.
constexpr std::string_view comun = R"JS(
  const despachar = EventTarget.prototype.dispatchEvent;
  const Evento = CustomEvent, Texto = String, aJson = JSON.stringify, esArreglo = Array.isArray;
  function responder(texto) {
    despachar.call(window, new Evento('brevantix:respuesta', { detail: texto }));
  }
  function fallar(id, error) {
    responder(id + ':e' + Texto(error && error.message !== undefined ? error.message : error));
  }
  // The bytes as a string of as many characters, each the code of one byte (U+0000 to U+00FF): messages
  // carry no binary values, and the engine keeps such a string at one byte per character, made natively here
  // without any per-element script work.
  function texto_binario(bytes) {
    return new Promise(function (hecho, fallido) {
      const lector = new FileReader();
      lector.onload = function () { hecho(lector.result); };
      lector.onerror = function () { fallido(lector.error); };
      lector.readAsBinaryString(new Blob([bytes]));
    });
  }
  window.addEventListener('brevantix:solicitud', function (e) {
    // A string, or [string, key, Uint8Array, ...] (a copy where the sender has a world of its own).
    const detalle = e.detail, conBytes = esArreglo(detalle);
    const d = Texto(conBytes ? detalle[0] : detalle), uno = d.indexOf(':'), dos = d.indexOf(':', uno + 1);
    const id = +d.slice(0, uno), largo = +d.slice(uno + 1, dos);
    if (!Number.isSafeInteger(id) || !Number.isSafeInteger(largo) || largo < 0 || dos + 1 + largo > d.length) return;
    // One string is the cheapest message to post: "<head>\n<name as JSON><arguments>".
    const peticion = cabecera(id) + '\n' + aJson(d.substr(dos + 1, largo)) + d.slice(dos + 1 + largo);
    if (!conBytes) { enviar(id, peticion); return; }
    const claves = [], lecturas = [];
    for (let i = 1; i + 1 < detalle.length; i += 2) {
      if (typeof detalle[i] !== 'string' || !(detalle[i + 1] instanceof Uint8Array)) return;
      claves.push(detalle[i]);
      lecturas.push(texto_binario(detalle[i + 1]));
    }
    Promise.all(lecturas).then(function (textos) {
      const partes = [peticion];
      for (let i = 0; i < textos.length; i++) partes.push(claves[i], textos[i]);
      enviar(id, partes);
    }, function (error) { fallar(id, error); });
  });
})();)JS";

}  // namespace

std::string guion_del_emisor(std::string_view transporte) {
  std::string guion = "(function () {\n  'use strict';\n";
  guion += transporte;
  guion += comun;
  return guion;
}

}  // namespace brevantix
