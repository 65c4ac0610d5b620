// Scripted mode of the demo site. A page given a script (JSON in #guion-datos: {id, pasos}) runs its
// steps through window.brevantix and posts what it saw to /api/guion/resultado. Steps:
//   {"invocar": name, "args": value, "sin_args": bool, "ms": n}  call a command; records ok or error
//   {"escuchar": event, "como": key}                             listen; events land in "eventos"
//   {"dejar_de_escuchar": key}                                   call the unlisten of that listener
//   {"esperar_evento": event, "ms": n}                           wait for an event not yet waited for
//   {"pausa": ms}
//   {"informar": true}                                           post the result so far, keep going
//   {"navegar": url}                                             post the result so far, then go there
//   {"cerrar": true}                                             post the result, then window.close()
//   {"carga": {...}}                                             concurrent load with counters (below)
//
// A load starts calls from `comandos` (taken in turn by `peso`; {"invocar", "args", "sin_args"}, and
// "y_dejar": true on an event.listen to unlisten at once) at `por_segundo` a second (0: `total` at once)
// for `ms` or until `total` calls, without waiting for replies. `ciclos` ({"cada_ms", "desde_ms", "pasos"})
// run invocar/pausa steps in order every so often; `sonda` ({"invocar", "cada_ms"}) times one call; with
// `eco` the page listens to that event and counts its arrivals against the event.emit calls of that name.
// A reply missing after `limite_ms` counts as missing ("faltan"), one after `tarde_ms` as late. Every
// `informe_ms` the counters so far are posted in "carga"; the step's "ok" holds the final ones.
(function (global) {
  "use strict";

  function textoDeError(e) {
    if (typeof e === "string") return e;
    if (e && typeof e.message === "string") return (e.name ? e.name + ": " : "") + e.message;
    try { return JSON.stringify(e); } catch (_) { return String(e); }
  }

  function conLimite(promesa, ms) {
    return new Promise(function (resolver, rechazar) {
      const reloj = setTimeout(function () { rechazar({ colgado: true, ms: ms }); }, ms);
      Promise.resolve(promesa).then(
        function (v) { clearTimeout(reloj); resolver(v); },
        function (e) { clearTimeout(reloj); rechazar({ rechazo: e }); });
    });
  }

  function anotarFallo(anotado, fallo) {
    if (fallo && fallo.colgado) {
      anotado.error = "sin respuesta en " + fallo.ms + " ms";
      anotado.colgado = true;
      return;
    }
    const e = fallo && "rechazo" in fallo ? fallo.rechazo : fallo;
    anotado.error = textoDeError(e);
    anotado.tipoError = typeof e;
  }

  function ahoraMs() {
    return typeof performance !== "undefined" ? performance.now() : Date.now();
  }

  // Smooth weighted round robin: each command comes up in proportion to its weight, interleaved.
  function rueda(comandos) {
    const pesos = comandos.map(function (c) { return c.peso > 0 ? c.peso : 1; });
    const suma = pesos.reduce(function (a, b) { return a + b; }, 0);
    const actual = pesos.map(function () { return 0; });
    return function () {
      let m = 0;
      for (let i = 0; i < pesos.length; i++) {
        actual[i] += pesos[i];
        if (actual[i] > actual[m]) m = i;
      }
      actual[m] -= suma;
      return comandos[m];
    };
  }

  async function ejecutarCarga(c, puente, publicar, resultado) {
    const limite = c.limite_ms || 10000;
    const tarde = c.tarde_ms || 1000;
    const cuenta = {
      enviadas: 0, respondidas: 0, fallidas: 0, faltan: 0, tardias: 0, tras_limite: 0, pendientes: 0,
      por_comando: {}, errores: {}, sonda_ms: null, sonda_max_ms: 0, emitidas_eco: 0, eventos_eco: 0,
      ciclos: 0, ciclos_saltados: 0, transcurrido_ms: 0, terminada: false,
    };
    const pendientes = new Map();  // call number -> {nombre, inicio, fin}, oldest first
    const vencidas = new Map();    // calls already counted missing
    let numero = 0;

    function delComando(nombre) {
      let p = cuenta.por_comando[nombre];
      if (!p) p = cuenta.por_comando[nombre] = { enviadas: 0, ok: 0, error: 0, faltan: 0, tardias: 0, max_ms: 0 };
      return p;
    }
    function anotarError(texto) {
      const t = String(texto).slice(0, 300);
      if (t in cuenta.errores) cuenta.errores[t]++;
      else if (Object.keys(cuenta.errores).length < 50) cuenta.errores[t] = 1;
      else cuenta.errores["(otros)"] = (cuenta.errores["(otros)"] || 0) + 1;
    }

    // Starts one call; the promise settles with {ok} or {error} when it is answered, or {faltan} at the limit.
    function lanzar(paso) {
      const nombre = String(paso.invocar);
      const n = numero++;
      const estadistica = delComando(nombre);
      cuenta.enviadas++;
      estadistica.enviadas++;
      let avisar;
      const fin = new Promise(function (r) { avisar = r; });
      const llamada = { nombre: nombre, inicio: ahoraMs(), avisar: avisar };
      pendientes.set(n, llamada);
      function cerrar(error, valor) {
        let l = pendientes.get(n);
        if (l) {
          pendientes.delete(n);
        } else {
          l = vencidas.get(n);
          if (l) vencidas.delete(n);
          cuenta.tras_limite++;
          return;
        }
        const ms = ahoraMs() - l.inicio;
        if (ms > estadistica.max_ms) estadistica.max_ms = Math.round(ms);
        if (ms > tarde) { cuenta.tardias++; estadistica.tardias++; }
        if (error !== null) {
          cuenta.fallidas++;
          estadistica.error++;
          anotarError(nombre + ": " + error);
          l.avisar({ error: error, ms: ms });
        } else {
          cuenta.respondidas++;
          estadistica.ok++;
          if (nombre === "event.emit" && c.eco && paso.args && paso.args.event === c.eco) cuenta.emitidas_eco++;
          l.avisar({ ok: valor, ms: ms });
        }
      }
      let promesa;
      try {
        promesa = paso.sin_args ? puente.invoke(nombre) : puente.invoke(nombre, "args" in paso ? paso.args : {});
      } catch (e) {
        promesa = Promise.reject(e);
      }
      Promise.resolve(promesa).then(function (v) {
        cerrar(null, v);
        if (paso.y_dejar && nombre === "event.listen" && typeof v === "number") {
          lanzar({ invocar: "event.unlisten", args: { event: paso.args.event, id: v } });
        }
      }, function (e) { cerrar(textoDeError(e), undefined); });
      return fin;
    }

    // The oldest pending calls past the limit count as missing.
    function barrer() {
      const ahora = ahoraMs();
      for (const [n, l] of pendientes) {
        if (ahora - l.inicio < limite) break;
        pendientes.delete(n);
        vencidas.set(n, l);
        cuenta.faltan++;
        delComando(l.nombre).faltan++;
        l.avisar({ faltan: true });
      }
    }

    function instantanea(inicio) {
      cuenta.pendientes = pendientes.size;
      cuenta.transcurrido_ms = Math.round(ahoraMs() - inicio);
      return JSON.parse(JSON.stringify(cuenta));
    }

    if (c.eco) {
      await puente.listen(c.eco, function () { cuenta.eventos_eco++; });
    }

    const inicio = ahoraMs();
    // An empty list: only the cycles and the probe run.
    const llamadas = Array.isArray(c.comandos) ? c.comandos : [{ invocar: "version_de_la_app" }];
    const siguiente = rueda(llamadas.length ? llamadas : [{}]);
    const porSegundo = c.por_segundo || 0;
    const total = typeof c.total === "number" ? c.total : Infinity;
    const duracion = typeof c.ms === "number" ? c.ms : (porSegundo > 0 && total === Infinity ? 10000 : Infinity);
    let lanzadas = 0;
    let acabada = false;
    const relojes = [];
    const enCurso = [];

    const barrido = setInterval(barrer, 100);
    if (c.informe_ms > 0) {
      relojes.push(setInterval(function () {
        resultado.carga = instantanea(inicio);
        publicar(resultado);
      }, c.informe_ms));
    }
    if (c.sonda && c.sonda.invocar) {
      const sondear = function () {
        enCurso.push(lanzar(c.sonda).then(function (r) {
          if ("ms" in r) {
            cuenta.sonda_ms = Math.round(r.ms * 10) / 10;
            if (r.ms > cuenta.sonda_max_ms) cuenta.sonda_max_ms = Math.round(r.ms);
          }
        }));
      };
      sondear();
      relojes.push(setInterval(sondear, c.sonda.cada_ms || 15000));
    }
    for (const ciclo of Array.isArray(c.ciclos) ? c.ciclos : []) {
      let ocupado = false;
      const vuelta = function () {
        if (acabada) return;
        if (ocupado) { cuenta.ciclos_saltados++; return; }
        ocupado = true;
        cuenta.ciclos++;
        const hecho = (async function () {
          for (const p of ciclo.pasos || []) {
            if ("pausa" in p) await new Promise(function (r) { setTimeout(r, p.pausa); });
            else if ("invocar" in p) await lanzar(p);
          }
        })().then(function () { ocupado = false; });
        enCurso.push(hecho);
      };
      const arrancar = function () { vuelta(); relojes.push(setInterval(vuelta, ciclo.cada_ms || 30000)); };
      relojes.push(setTimeout(arrancar, ciclo.desde_ms || 0));
    }

    await new Promise(function (terminar) {
      (function tic() {
        const transcurrido = ahoraMs() - inicio;
        let debidas = porSegundo > 0 ? Math.floor(transcurrido * porSegundo / 1000) : total;
        // A page that was held up catches up at most one second's worth per tick.
        if (porSegundo > 0) debidas = Math.min(debidas, lanzadas + porSegundo);
        while (lanzadas < debidas && lanzadas < total && llamadas.length) { lanzar(siguiente()); lanzadas++; }
        // With a duration the load lasts that long (its cycles too), whether or not `total` was reached.
        if (transcurrido >= duracion || (duracion === Infinity && lanzadas >= total)) { terminar(); return; }
        setTimeout(tic, 10);
      })();
    });
    acabada = true;
    for (const r of relojes) { clearInterval(r); clearTimeout(r); }
    // The cycles under way end; every call started is then answered or counted missing.
    while (enCurso.length) await enCurso.shift();
    await new Promise(function (r) {
      (function mirar() { if (pendientes.size === 0) r(); else setTimeout(mirar, 50); })();
    });
    if (c.eco) {
      const hasta = ahoraMs() + limite;
      await new Promise(function (r) {
        (function mirar() {
          if (cuenta.eventos_eco >= cuenta.emitidas_eco || ahoraMs() >= hasta) r(); else setTimeout(mirar, 50);
        })();
      });
    }
    clearInterval(barrido);
    cuenta.terminada = true;
    resultado.carga = instantanea(inicio);
    return resultado.carga;
  }

  // Runs every step; `puente` is window.brevantix (or a stand-in), `entorno` supplies the page's facts and
  // how to post, navigate and close.
  async function ejecutarGuion(guion, puente, entorno) {
    const resultado = {
      id: guion.id,
      origen: entorno.origen,
      direccion: entorno.direccion,
      userAgent: entorno.agente,
      puente: typeof puente,
      pasos: [],
      eventos: [],
    };
    const quitar = {};  // listener key -> unlisten function
    const vistos = {};  // event name -> how many of its arrivals a wait has consumed
    let avisar = null;

    function alEvento(como) {
      return function (e) {
        resultado.eventos.push({ como: como, event: e && e.event, payload: e ? e.payload : undefined });
        if (avisar) avisar();
      };
    }
    function siguienteEvento(nombre) {
      let n = 0;
      for (const e of resultado.eventos) {
        if (e.event !== nombre) continue;
        if (n === (vistos[nombre] || 0)) { vistos[nombre] = n + 1; return e; }
        n++;
      }
      return null;
    }
    function esperarEvento(nombre, ms) {
      return new Promise(function (resolver) {
        const limite = Date.now() + ms;
        (function mirar() {
          const e = siguienteEvento(nombre);
          if (e) { avisar = null; resolver(e); return; }
          const queda = limite - Date.now();
          if (queda <= 0) { avisar = null; resolver(null); return; }
          const reloj = setTimeout(mirar, Math.min(queda, 50));
          avisar = function () { clearTimeout(reloj); mirar(); };
        })();
      });
    }

    const pasos = Array.isArray(guion.pasos) ? guion.pasos : [];
    for (let i = 0; i < pasos.length; i++) {
      const paso = pasos[i] || {};
      const anotado = { paso: i };
      const inicio = Date.now();
      try {
        if ("invocar" in paso) {
          anotado.invocar = paso.invocar;
          const llamada = paso.sin_args ? puente.invoke(paso.invocar)
                                        : puente.invoke(paso.invocar, "args" in paso ? paso.args : {});
          const valor = await conLimite(llamada, paso.ms || 20000);
          anotado.ok = valor === undefined ? null : valor;
          if (valor === undefined) anotado.indefinido = true;
        } else if ("escuchar" in paso) {
          const como = paso.como || paso.escuchar;
          anotado.escuchar = paso.escuchar;
          const fin = await conLimite(puente.listen(paso.escuchar, alEvento(como)), paso.ms || 20000);
          quitar[como] = fin;
          anotado.ok = typeof fin;
        } else if ("dejar_de_escuchar" in paso) {
          anotado.dejar_de_escuchar = paso.dejar_de_escuchar;
          const fin = quitar[paso.dejar_de_escuchar];
          if (typeof fin !== "function") throw "no hay oyente " + paso.dejar_de_escuchar;
          const valor = await conLimite(fin(), paso.ms || 20000);
          anotado.ok = valor === undefined ? null : valor;
        } else if ("esperar_evento" in paso) {
          anotado.esperar_evento = paso.esperar_evento;
          const e = await esperarEvento(paso.esperar_evento, paso.ms || 10000);
          if (e) anotado.ok = e; else anotado.error = "sin evento";
        } else if ("carga" in paso) {
          anotado.carga = true;
          anotado.ok = await ejecutarCarga(paso.carga || {}, puente, entorno.publicar, resultado);
        } else if ("pausa" in paso) {
          await new Promise(function (r) { setTimeout(r, paso.pausa); });
          anotado.ok = null;
        } else if ("informar" in paso) {
          await entorno.publicar(resultado);
          anotado.ok = null;
        } else if ("navegar" in paso) {
          anotado.navegar = paso.navegar;
          resultado.pasos.push(anotado);
          resultado.navegado = paso.navegar;
          await entorno.publicar(resultado);
          entorno.navegar(paso.navegar);
          return resultado;
        } else if ("cerrar" in paso) {
          anotado.cerrar = true;
          resultado.pasos.push(anotado);
          resultado.cerrado = true;
          await entorno.publicar(resultado);
          entorno.cerrar();
          return resultado;
        } else {
          anotado.error = "paso desconocido";
        }
      } catch (fallo) {
        anotarFallo(anotado, fallo);
      }
      anotado.ms = Date.now() - inicio;
      resultado.pasos.push(anotado);
      if (entorno.alPaso) entorno.alPaso(anotado);
    }
    resultado.terminado = true;
    await entorno.publicar(resultado);
    return resultado;
  }

  global.BrevantixGuion = { ejecutarGuion: ejecutarGuion, textoDeError: textoDeError };

  // In a page: run the script it was given, if any.
  if (typeof document === "undefined") return;
  const datos = document.getElementById("guion-datos");
  const guion = datos ? JSON.parse(datos.textContent || "null") : null;
  if (!guion) return;
  // Pages that show their script in a box of their own keep it hidden until there is one.
  const caja = document.getElementById("caja-guion");
  if (caja) caja.hidden = false;
  const lista = document.getElementById("guion-pasos");
  const estado = document.getElementById("guion-estado");
  if (estado) estado.textContent = "Ejecutando el guion " + guion.id + "…";
  ejecutarGuion(guion, global.brevantix, {
    origen: location.origin,
    direccion: location.href,
    agente: navigator.userAgent,
    publicar: function (r) {
      return fetch("/api/guion/resultado", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(r),
      }).catch(function () {});
    },
    // The program lets the main window leave the panel's origins only when the request names a panel page
    // as its referrer; the default policy sends none from https to http.
    navegar: function (url) {
      const a = document.createElement("a");
      a.href = url;
      a.referrerPolicy = "origin";
      document.body.appendChild(a);
      a.click();
    },
    cerrar: function () { window.close(); },
    alPaso: function (a) {
      if (!lista) return;
      const li = document.createElement("li");
      li.className = "error" in a ? "mal" : "bien";
      li.textContent = JSON.stringify(a);
      lista.appendChild(li);
    },
  }).then(function () {
    if (estado) estado.textContent = "Guion " + guion.id + " terminado.";
  });
})(typeof window !== "undefined" ? window : globalThis);
