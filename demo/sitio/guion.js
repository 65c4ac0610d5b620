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
