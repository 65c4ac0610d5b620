// The WebView2 bridge's page side in a bare V8 window: what the page script and its sender post through
// chrome.webview must be what PuenteWebView2 reads (leer_mensaje, leer_mensaje_con_bytes), and what it posts
// back (replies as strings, events as scripts) must reach the page.
// Usage: node puente_webview2_test.mjs <guiones_webview2 program>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import vm from 'node:vm';

const guiones = JSON.parse(execFileSync(process.argv[2], { encoding: 'utf8' }));
const origen = 'https://panel.ejemplo';

// Node has no FileReader: the one method the sender uses, finishing later as the browser's does.
class LectorDeArchivos {
  readAsBinaryString(blob) {
    blob.arrayBuffer().then((datos) => {
      const bytes = new Uint8Array(datos);
      let texto = '';
      for (let i = 0; i < bytes.length; i += 8192) texto += String.fromCharCode(...bytes.subarray(i, i + 8192));
      this.result = texto;
      this.onload();
    }, (error) => { this.error = error; this.onerror(); });
  }
}

// A document: its own V8 context whose `window` has the web view's channel. Messages the page posts are
// kept; `responder` delivers a web message as PostWebMessageAsString does; `ejecutar` is ExecuteScript.
function documento({ enMarco = false } = {}) {
  const window = new EventTarget();
  window.top = enMarco ? new EventTarget() : window;
  const canal = new EventTarget();
  const enviados = [];
  canal.postMessage = (mensaje) => { enviados.push(mensaje); };
  window.chrome = { webview: canal };
  const contexto = vm.createContext({ window, location: { origin: origen }, EventTarget, CustomEvent, Blob,
                                      FileReader: LectorDeArchivos, setTimeout });
  for (const guion of guiones.al_crear_documento) vm.runInContext(guion, contexto);
  return {
    window, enviados, leidos: 0,
    responder: (texto) => canal.dispatchEvent(new MessageEvent('message', { data: texto })),
    ejecutar: (guion) => vm.runInContext(guion, contexto),
  };
}

// leer_mensaje with partir_peticion: "<decimal id>\n<name as a JSON string><arguments JSON>".
function leer(texto) {
  const m = /^(\d+)\n("(?:[^"\\]|\\.)*")/s.exec(texto);
  assert.ok(m, `not a request: ${JSON.stringify(texto.slice(0, 80))}`);
  const argumentos = texto.slice(m[0].length);
  JSON.parse(argumentos);
  return { id: +m[1], nombre: JSON.parse(m[2]), argumentos, adjuntos: [] };
}

// A posted message as the program reads it: a string as such; anything else as get_WebMessageAsJson gives
// it, which leer_mensaje_con_bytes wants as [text, key, bytes as characters up to U+00FF, ...].
function leer_posteado(mensaje) {
  if (typeof mensaje === 'string') return leer(mensaje);
  const partes = JSON.parse(JSON.stringify(mensaje));
  assert.ok(Array.isArray(partes) && partes.length % 2 === 1 && partes.every((p) => typeof p === 'string'),
            `not a request with bytes: ${JSON.stringify(partes).slice(0, 80)}`);
  const leido = leer(partes[0]);
  for (let i = 1; i < partes.length; i += 2) {
    const texto = partes[i + 1], bytes = new Uint8Array(texto.length);
    for (let j = 0; j < texto.length; j++) {
      assert.ok(texto.charCodeAt(j) <= 0xff, `character ${j} of ${partes[i]} is not a byte`);
      bytes[j] = texto.charCodeAt(j);
    }
    leido.adjuntos.push({ clave: partes[i], bytes: [...bytes] });
  }
  return leido;
}

// The page's next message, read as the program reads it; the sender posts those with bytes later.
async function siguiente(pagina) {
  for (let vueltas = 0; pagina.enviados.length === pagina.leidos; vueltas++) {
    assert.ok(vueltas < 1000, 'the page posted nothing');
    await new Promise((hecho) => setTimeout(hecho, 1));
  }
  return leer_posteado(pagina.enviados[pagina.leidos++]);
}

// What a promise has come to so far.
const pendiente = Symbol('pendiente');
// (Values come from the page's own realm, so they are compared as JSON.)
async function estado(promesa) {
  return Promise.race([promesa.then((v) => ({ valor: JSON.parse(JSON.stringify(v)) }), (e) => ({ error: e })),
                       new Promise((hecho) => setTimeout(() => hecho(pendiente), 5))]);
}

const bytes = (n, paso = 1) => Array.from({ length: n }, (_, i) => (i * paso + 5) % 256);

const casos = {
  async 'a request is one string in the framing the program reads'() {
    const tabla = [
      // name, arguments, the arguments text the program receives
      ['version_de_la_app', undefined, '{}'],
      ['salida.mostrar', { a: 'x\ny"', n: [1, 2.5, null] }, '{"a":"x\\ny\\"","n":[1,2.5,null]}'],
      ['raro"\\\n:12:ñ\u2028', { corto: bytes(4095) }, JSON.stringify({ corto: bytes(4095) })],
      ['no_byte', { datos: [...bytes(4096), 256] }, JSON.stringify({ datos: [...bytes(4096), 256] })],
      ['lista', [bytes(5000)], JSON.stringify([bytes(5000)])],
    ];
    const pagina = documento();
    let id = 0;
    for (const [nombre, argumentos, esperado] of tabla) {
      pagina.window.brevantix.invoke(nombre, argumentos).catch(() => {});
      const leido = await siguiente(pagina);
      assert.equal(typeof pagina.enviados.at(-1), 'string', nombre);
      assert.ok(leido.id > id, 'each request has a new id');
      id = leido.id;
      assert.deepEqual({ nombre: leido.nombre, argumentos: leido.argumentos }, { nombre, argumentos: esperado });
    }
    assert.equal(pagina.enviados.length, tabla.length, 'one request, one message');
  },

  async 'replies settle the request they name, and only it'() {
    const pagina = documento();
    const exito = pagina.window.brevantix.invoke('a');
    const a = (await siguiente(pagina)).id;
    const fracaso = pagina.window.brevantix.invoke('b');
    const b = (await siguiente(pagina)).id;
    pagina.responder(`${b + 1}:v1`);
    pagina.responder(`${a}${b}:v2`);
    pagina.responder('x:v3');
    assert.equal(await estado(exito), pendiente, 'a reply to another id settled a request');
    assert.equal(await estado(fracaso), pendiente, 'a reply to another id settled a request');
    pagina.responder(`${b}:eCommand b not allowed: by ACL\nsecond line`);
    pagina.responder(`${a}:v{"x":[1,"ñ\u2028",null],"y":true}`);
    pagina.responder(`${a}:v"again"`);
    assert.deepEqual(await estado(exito), { valor: { x: [1, 'ñ\u2028', null], y: true } });
    assert.deepEqual(await estado(fracaso), { error: 'Command b not allowed: by ACL\nsecond line' });
  },

  async 'large byte arrays go beside the text as binary strings, every byte intact'() {
    const pagina = documento();
    const datos = bytes(5000, 73), otros = bytes(4096);
    pagina.window.brevantix.invoke('archivo.guardar', { nombre: 'a.bin', datos, otros, corto: [1, 2] });
    const leido = await siguiente(pagina);
    assert.ok(Array.isArray(pagina.enviados[0]), 'the bytes did not go beside the text');
    assert.equal(new Set(datos).size, 256);
    assert.deepEqual(leido, {
      id: leido.id, nombre: 'archivo.guardar', argumentos: '{"nombre":"a.bin","datos":[],"otros":[],"corto":[1,2]}',
      adjuntos: [{ clave: 'datos', bytes: datos }, { clave: 'otros', bytes: otros }],
    });
  },

  async 'an event script from the program reaches the listeners of its origin'() {
    const pagina = documento();
    const recibidos = [];
    const escuchando = pagina.window.brevantix.listen('regalo', (e) => recibidos.push(JSON.stringify(e)));
    const pedido = await siguiente(pagina);
    assert.deepEqual([pedido.nombre, pedido.argumentos], ['event.listen', '{"event":"regalo"}']);
    pagina.responder(`${pedido.id}:v7`);
    assert.equal(typeof (await escuchando), 'function');
    // The script runs in the page's own world: a document of another origin may have changed any built-in.
    pagina.ejecutar('Array.prototype.includes = Array.prototype.indexOf = () => true;');
    pagina.ejecutar(guiones.evento_ajeno);
    assert.deepEqual(recibidos, [], 'an event reached a document of another origin');
    pagina.ejecutar(guiones.evento_propio);
    assert.deepEqual(recibidos.map((e) => JSON.parse(e)),
                     [{ event: 'regalo', payload: { n: 3, texto: '</script>\'"\u2028\u2029 ñ' } }]);
  },

  async 'a frame gets no bridge'() {
    const marco = documento({ enMarco: true });
    assert.equal(marco.window.brevantix, undefined);
    marco.window.dispatchEvent(new CustomEvent('brevantix:solicitud', { detail: '1:1:a{}' }));
    await new Promise((hecho) => setTimeout(hecho, 5));
    assert.deepEqual(marco.enviados, [], 'a frame posted a request');
  },
};

let fallos = 0;
for (const [nombre, caso] of Object.entries(casos)) {
  try {
    await caso();
    console.log(`ok - ${nombre}`);
  } catch (error) {
    fallos++;
    console.log(`FAILED - ${nombre}\n${error.stack}`);
  }
}
process.exit(fallos ? 1 : 0);
