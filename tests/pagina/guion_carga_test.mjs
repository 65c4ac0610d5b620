// The demo site's load step against a bridge that answers, fails, answers late and never answers: every
// call started is counted once, as answered, failed or missing, per command; echoes are counted on arrival.
// Usage: node guion_carga_test.mjs <demo/sitio/guion.js>
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const contexto = { setTimeout, clearTimeout, setInterval, clearInterval, performance, Promise, JSON, console };
contexto.globalThis = contexto;
vm.runInNewContext(readFileSync(process.argv[2], 'utf8'), contexto);
const { ejecutarGuion } = contexto.BrevantixGuion;

// "ok" answers at once, "roto" fails, "lento" answers after 150 ms, "mudo" never; event.emit echoes its
// event to every listener; event.listen gives ids.
function puenteFalso() {
  const oyentes = new Map();
  let id = 0;
  const llamadas = [];
  return {
    llamadas,
    invoke(nombre, args) {
      llamadas.push(nombre);
      switch (nombre) {
        case 'ok': return Promise.resolve('bien');
        case 'roto': return Promise.reject('no se pudo');
        case 'lento': return new Promise((r) => setTimeout(() => r(null), 150));
        case 'mudo': return new Promise(() => {});
        case 'event.listen': return Promise.resolve(++id);
        case 'event.unlisten': return Promise.resolve(null);
        case 'event.emit':
          setTimeout(() => { for (const [e, f] of oyentes) if (e === args.event) f({ event: e, payload: args.payload }); }, 5);
          return Promise.resolve(null);
        default: return Promise.reject('Command ' + nombre + ' not found');
      }
    },
    async listen(evento, manejador) { oyentes.set(evento, manejador); return () => Promise.resolve(null); },
  };
}

async function correr(carga) {
  const puente = puenteFalso();
  const informes = [];
  const r = await ejecutarGuion({ id: 'prueba', pasos: [{ carga }, { invocar: 'ok' }] }, puente, {
    publicar: (x) => { informes.push(JSON.parse(JSON.stringify(x))); return Promise.resolve(); },
  });
  return { r, puente, informes, cuenta: r.pasos[0].ok };
}

// Everything at once: 40 calls in turn by weight, each counted once.
{
  const { r, cuenta } = await correr({
    por_segundo: 0, total: 40, limite_ms: 400, tarde_ms: 100,
    comandos: [{ invocar: 'ok', peso: 2 }, { invocar: 'roto' }, { invocar: 'lento' }, { invocar: 'mudo' }],
  });
  assert.equal(cuenta.terminada, true);
  assert.equal(cuenta.enviadas, 40);
  assert.deepEqual(cuenta.por_comando.ok, { enviadas: 16, ok: 16, error: 0, faltan: 0, tardias: 0, max_ms: cuenta.por_comando.ok.max_ms });
  assert.equal(cuenta.por_comando.roto.error, 8);
  assert.equal(cuenta.errores['roto: no se pudo'], 8);
  assert.equal(cuenta.por_comando.lento.ok, 8);
  assert.equal(cuenta.por_comando.lento.tardias, 8);
  assert.equal(cuenta.por_comando.mudo.faltan, 8);
  assert.equal(cuenta.respondidas + cuenta.fallidas + cuenta.faltan, 40);
  assert.equal(cuenta.faltan, 8);
  assert.equal(cuenta.pendientes, 0);
  // The step after the load runs.
  assert.equal(r.pasos[1].ok, 'bien');
  assert.equal(r.terminado, true);
}

// At a rate, for a time: about rate × time calls; listens unlistened at once; echoes counted; a cycle runs
// its steps in order; the probe is timed; reports go out during the load.
{
  const { cuenta, puente, informes } = await correr({
    por_segundo: 200, ms: 600, limite_ms: 1000, informe_ms: 150, eco: 'carga:eco',
    comandos: [{ invocar: 'ok' }, { invocar: 'event.listen', args: { event: 'otro' }, y_dejar: true },
               { invocar: 'event.emit', args: { event: 'carga:eco', payload: 1 } }],
    ciclos: [{ cada_ms: 200, pasos: [{ invocar: 'ok' }, { pausa: 20 }, { invocar: 'lento' }] }],
    sonda: { invocar: 'ok', cada_ms: 100 },
  });
  assert.ok(cuenta.enviadas > 100, JSON.stringify(cuenta));
  assert.equal(cuenta.faltan, 0);
  assert.equal(cuenta.fallidas, 0);
  assert.equal(cuenta.por_comando['event.unlisten'].ok, cuenta.por_comando['event.listen'].ok);
  assert.ok(cuenta.emitidas_eco > 20);
  assert.equal(cuenta.eventos_eco, cuenta.emitidas_eco);
  assert.ok(cuenta.ciclos >= 3, JSON.stringify(cuenta));
  assert.equal(cuenta.por_comando.lento.enviadas, cuenta.ciclos);
  assert.equal(typeof cuenta.sonda_ms, 'number');
  assert.ok(informes.filter((i) => i.carga && !i.carga.terminada).length >= 2, informes.length);
  assert.equal(informes.at(-1).carga.terminada, true);
  assert.equal(puente.llamadas.filter((n) => n === 'event.listen').length, cuenta.por_comando['event.listen'].enviadas);
}
console.log('guion_carga: ok');
