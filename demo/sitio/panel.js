// The demo panel: one card per command with editable JSON arguments; replies, errors and events go to the
// log. Everything goes through window.brevantix, as the maker's panel does.
(function () {
  "use strict";

  const puente = window.brevantix;
  const ORIGEN = location.origin;
  const SITIOS = ["abajo-izquierda", "abajo-derecha", "arriba-izquierda", "arriba-derecha", "centro", "monitor-secundario"];
  const TOKEN_MVPS = "tabla-demo-0123456789abcdef";
  const TOKEN_LIVE = "live-demo-0123456789abcdef";

  const CSV_DE_EJEMPLO =
    "fecha,usuario,regalos,diamantes\r\n" +
    "2024-05-01,ana_streams,12,340\r\n" +
    "2024-05-01,josé.m,3,45\r\n" +
    "2024-05-02,señora_piñata,27,1290\r\n";

  // name, help, how it runs, permission, default arguments, quick variants
  const GRUPOS = [
    { titulo: "Atajos de efectos", comandos: [
      { nombre: "configurar_atajos", permiso: "permitir-atajos",
        ayuda: "Registra los atajos globales; al pulsarlos, el programa llama a este servidor con el token.",
        args: () => ({
          lista: [
            { atajo: "Control+Shift+KeyF", efectoId: "confeti", nombre: "Confeti" },
            { atajo: "Control+Shift+KeyE", efectoId: "estado-500", nombre: "Efecto que falla" },
            { atajo: "Control+Shift+KeyD", efectoId: "__detener_todo__", nombre: "Detener todo" },
          ],
          token: "demo-token-brevantix",
          baseUrl: ORIGEN,
        }),
        variantes: [
          { etiqueta: "sin baseUrl", args: () => ({ lista: [], token: "demo-token-brevantix" }) },
          { etiqueta: "token equivocado", args: () => ({
            lista: [{ atajo: "Control+Shift+KeyF", efectoId: "confeti", nombre: "Confeti" }], token: "otro", baseUrl: ORIGEN }) },
          { etiqueta: "lista vacía", args: () => ({ lista: [], token: "", baseUrl: "" }) },
        ] },
      { nombre: "estado_de_atajos", permiso: "permitir-atajos", ayuda: "Qué atajos quedaron puestos y cuáles fallaron." },
    ] },
    { titulo: "Inicio de sesión guardado", comandos: [
      { nombre: "guardar_clave", permiso: "permitir-claves", ayuda: "Guarda correo y contraseña en el llavero del sistema.",
        args: () => ({ email: "streamer@ejemplo.com", clave: "contraseña-de-prueba" }),
        variantes: [{ etiqueta: "email null", args: () => ({ email: null, clave: "x" }) }] },
      { nombre: "leer_clave", permiso: "permitir-claves", ayuda: "Lee el inicio de sesión guardado (o null)." },
      { nombre: "olvidar_clave", permiso: "permitir-claves", ayuda: "Borra el inicio de sesión guardado." },
    ] },
    { titulo: "Descargas", comandos: [
      { nombre: "guardar_en_descargas", permiso: "permitir-descargas", fondo: true, archivo: true,
        ayuda: "Guarda un archivo .csv o .pdf en Descargas sin sobrescribir. Si los argumentos no traen «contenido», se envían los bytes elegidos abajo.",
        args: () => ({ nombre: "informe-demo.csv" }),
        variantes: [
          { etiqueta: "PDF", args: () => ({ nombre: "informe-demo.pdf" }) },
          { etiqueta: "extensión no permitida", args: () => ({ nombre: "script.sh", contenido: [35, 33] }) },
        ] },
    ] },
    { titulo: "Equipo", comandos: [
      { nombre: "id_del_equipo", permiso: "permitir-equipo", ayuda: "Identificador estable de esta máquina." },
      { nombre: "datos_de_la_maquina", permiso: "permitir-equipo", fondo: true, ayuda: "Procesador, memoria, gráficas y sistema." },
    ] },
    { titulo: "Ventana de salida", comandos: [
      { nombre: "abrir_salida", permiso: "permitir-salida", fondo: true,
        ayuda: "Abre la ventana de captura de 1080 × 1920 con la página de salida de este panel.",
        args: () => ({ url: ORIGEN + "/salida", siempreEncima: false }),
        variantes: [{ etiqueta: "siempre encima", args: () => ({ url: ORIGEN + "/salida", siempreEncima: true }) }] },
      { nombre: "cerrar_salida", permiso: "permitir-salida", ayuda: "Cierra la ventana de salida." },
      { nombre: "estado_de_salida", permiso: "permitir-salida", ayuda: "Tamaño, escala, sitio y monitores de la salida." },
      { nombre: "salida_siempre_encima", permiso: "permitir-salida", ayuda: "Mantiene la salida por encima de todo.",
        args: () => ({ encima: true }), variantes: [{ etiqueta: "quitar", args: () => ({ encima: false }) }] },
      { nombre: "colocar_salida", permiso: "permitir-salida", ayuda: "Coloca la salida en una esquina, en el centro o en otro monitor.",
        args: () => ({ sitio: "abajo-derecha" }),
        variantes: SITIOS.map((s) => ({ etiqueta: s, args: () => ({ sitio: s }) })) },
      { nombre: "salida_al_fondo", permiso: "permitir-salida", ayuda: "Manda la salida detrás de las demás ventanas.",
        args: () => ({ fondo: true }), variantes: [{ etiqueta: "quitar", args: () => ({ fondo: false }) }] },
    ] },
    { titulo: "Ventanas acompañantes", comandos: [
      { nombre: "abrir_tabla_mvps", permiso: "permitir-tabla-mvps", fondo: true,
        ayuda: "Abre la tabla de MVPs (/mvps/…) en una ventana pequeña.", args: () => ({ token: TOKEN_MVPS }),
        variantes: [{ etiqueta: "token corto", args: () => ({ token: "corto" }) }] },
      { nombre: "cerrar_tabla_mvps", permiso: "permitir-tabla-mvps", ayuda: "Cierra la tabla de MVPs." },
      { nombre: "abrir_ver_live", permiso: "permitir-ver-live", fondo: true,
        ayuda: "Abre la pantalla del live (/en-vivo/…?live=…).", args: () => ({ token: TOKEN_LIVE, live: "individual" }),
        variantes: [
          { etiqueta: "grupal", args: () => ({ token: TOKEN_LIVE, live: "grupal" }) },
          { etiqueta: "live inexistente", args: () => ({ token: TOKEN_LIVE, live: "Grupal" }) },
        ] },
    ] },
    { titulo: "Aplicación", comandos: [
      { nombre: "version_de_la_app", permiso: "permitir-version", ayuda: "La versión del programa." },
    ] },
    { titulo: "Comandos del shell", comandos: [
      { nombre: "app.name", ayuda: "Nombre de la aplicación." },
      { nombre: "app.version", ayuda: "Versión de la aplicación." },
      { nombre: "window.title", ayuda: "Título de esta ventana." },
      { nombre: "window.innerSize", ayuda: "Tamaño interior en píxeles físicos." },
      { nombre: "window.outerPosition", ayuda: "Posición en píxeles físicos." },
      { nombre: "window.scaleFactor", ayuda: "Factor de escala." },
      { nombre: "window.isVisible", ayuda: "¿Está visible?" },
      { nombre: "window.isMaximized", ayuda: "¿Está maximizada?" },
      { nombre: "window.currentMonitor", ayuda: "Monitor de esta ventana." },
      { nombre: "window.availableMonitors", ayuda: "Todos los monitores." },
      { nombre: "window.toggleMaximize", ayuda: "Maximiza o restaura esta ventana." },
      { nombre: "event.emit", ayuda: "Envía un evento a todas las páginas que escuchan.",
        args: () => ({ event: "demo:aviso", payload: { texto: "hola", hora: new Date().toLocaleTimeString("es") } }) },
      { nombre: "updater.check", ayuda: "Pregunta a este servidor si hay una versión nueva." },
      { nombre: "VERSION_DE_LA_APP", ayuda: "Un nombre en mayúsculas: el programa debe rechazarlo." },
    ] },
  ];

  // ---- log ----
  const registro = document.getElementById("registro");
  function bonito(valor) {
    if (valor === undefined) return "(sin valor)";
    let texto;
    try { texto = JSON.stringify(valor, null, 2); } catch (_) { texto = String(valor); }
    return texto.length > 4000 ? texto.slice(0, 4000) + "\n… (" + texto.length + " caracteres)" : texto;
  }
  function anotar(clase, titulo, cuerpo, ms) {
    const li = document.createElement("li");
    li.className = clase;
    const linea = document.createElement("div");
    linea.className = "linea";
    const a = document.createElement("span");
    a.textContent = titulo;
    const b = document.createElement("span");
    b.textContent = new Date().toLocaleTimeString("es") + (ms !== undefined ? " · " + ms + " ms" : "");
    linea.append(a, b);
    const pre = document.createElement("pre");
    pre.textContent = cuerpo;
    li.append(linea, pre);
    registro.prepend(li);
    while (registro.children.length > 200) registro.lastChild.remove();
  }
  document.getElementById("limpiar-registro").addEventListener("click", () => { registro.innerHTML = ""; });

  function textoDeError(e) {
    if (typeof e === "string") return e;
    if (e && e.message) return e.name + ": " + e.message;
    return bonito(e);
  }

  async function llamar(nombre, args) {
    const inicio = performance.now();
    try {
      if (!puente) throw new Error("window.brevantix no existe en esta página");
      const valor = await puente.invoke(nombre, args);
      const ms = Math.round(performance.now() - inicio);
      anotar("respuesta", "✓ " + nombre, bonito(valor), ms);
      return { ok: true, valor: valor, ms: ms };
    } catch (e) {
      const ms = Math.round(performance.now() - inicio);
      anotar("error", "✗ " + nombre, textoDeError(e), ms);
      return { ok: false, error: textoDeError(e), ms: ms };
    }
  }

  // ---- file for guardar_en_descargas ----
  let archivoElegido = null;  // {nombre, bytes}
  function bytesDeEjemplo() { return Array.from(new TextEncoder().encode(CSV_DE_EJEMPLO)); }

  function controlesDeArchivo(area) {
    const caja = document.createElement("div");
    caja.className = "archivo";
    const etiqueta = document.createElement("span");
    const entrada = document.createElement("input");
    entrada.type = "file";
    entrada.accept = ".csv,.pdf,text/csv,application/pdf";
    function describir() {
      etiqueta.textContent = archivoElegido
        ? "Contenido: «" + archivoElegido.nombre + "», " + archivoElegido.bytes.length + " bytes"
        : "Contenido: CSV de ejemplo, " + bytesDeEjemplo().length + " bytes (o elige un archivo)";
    }
    entrada.addEventListener("change", async () => {
      const f = entrada.files && entrada.files[0];
      if (!f) { archivoElegido = null; describir(); return; }
      archivoElegido = { nombre: f.name, bytes: Array.from(new Uint8Array(await f.arrayBuffer())) };
      try {
        const args = JSON.parse(area.value);
        args.nombre = f.name;
        area.value = JSON.stringify(args, null, 2);
      } catch (_) {}
      describir();
    });
    describir();
    caja.append(etiqueta, entrada);
    return caja;
  }

  // ---- cards ----
  function ajustarAltura(area) {
    area.rows = Math.min(14, Math.max(1, area.value.split("\n").length));
  }
  function tarjeta(c) {
    const div = document.createElement("div");
    div.className = "comando";
    const nombre = document.createElement("div");
    nombre.className = "nombre";
    nombre.textContent = c.nombre;
    const etiquetas = document.createElement("div");
    etiquetas.className = "etiquetas";
    for (const t of [c.fondo ? "en segundo plano" : (c.permiso ? "inmediato" : "shell"), c.permiso]) {
      if (!t) continue;
      const s = document.createElement("span");
      s.className = "etiqueta";
      s.textContent = t;
      etiquetas.appendChild(s);
    }
    const ayuda = document.createElement("p");
    ayuda.className = "ayuda";
    ayuda.textContent = c.ayuda || "";
    const area = document.createElement("textarea");
    area.spellcheck = false;
    area.setAttribute("aria-label", "Argumentos de " + c.nombre + " (JSON)");
    const poner = (args) => { area.value = JSON.stringify(args, null, 2); ajustarAltura(area); };
    poner(c.args ? c.args() : {});
    area.addEventListener("input", () => ajustarAltura(area));
    div.append(nombre, etiquetas, ayuda, area);

    if (c.variantes) {
      const v = document.createElement("div");
      v.className = "variantes";
      const original = document.createElement("button");
      original.type = "button";
      original.textContent = "predeterminado";
      original.addEventListener("click", () => poner(c.args ? c.args() : {}));
      v.appendChild(original);
      for (const variante of c.variantes) {
        const b = document.createElement("button");
        b.type = "button";
        b.textContent = variante.etiqueta;
        b.addEventListener("click", () => poner(variante.args()));
        v.appendChild(b);
      }
      div.appendChild(v);
    }
    if (c.archivo) div.appendChild(controlesDeArchivo(area));

    const acciones = document.createElement("div");
    acciones.className = "acciones";
    const boton = document.createElement("button");
    boton.type = "button";
    boton.textContent = "Llamar";
    const ultimo = document.createElement("pre");
    ultimo.className = "ultimo";
    acciones.append(boton);
    div.append(acciones, ultimo);

    boton.addEventListener("click", async () => {
      let args;
      try {
        args = JSON.parse(area.value || "{}");
      } catch (e) {
        ultimo.className = "ultimo mal";
        ultimo.textContent = "JSON no válido: " + e.message;
        return;
      }
      if (c.archivo && args && typeof args === "object" && !("contenido" in args)) {
        args.contenido = archivoElegido ? archivoElegido.bytes : bytesDeEjemplo();
      }
      boton.disabled = true;
      ultimo.className = "ultimo suave";
      ultimo.textContent = "Esperando respuesta…";
      const r = await llamar(c.nombre, args);
      boton.disabled = false;
      ultimo.className = "ultimo " + (r.ok ? "bien" : "mal");
      const texto = r.ok ? bonito(r.valor) : r.error;
      ultimo.textContent = (r.ok ? "✓ " : "✗ ") + (texto.length > 600 ? texto.slice(0, 600) + "…" : texto) + "  (" + r.ms + " ms)";
    });
    return div;
  }

  function tarjetaLibre() {
    const div = document.createElement("div");
    div.className = "comando";
    const nombre = document.createElement("input");
    nombre.className = "mono";
    nombre.value = "window.title";
    nombre.setAttribute("aria-label", "Nombre del comando");
    const ayuda = document.createElement("p");
    ayuda.className = "ayuda";
    ayuda.textContent = "Cualquier otro nombre, tal cual (por ejemplo window.setSize o plugin:foo, que deben rechazarse).";
    const area = document.createElement("textarea");
    area.value = "{}";
    area.rows = 1;
    area.spellcheck = false;
    const boton = document.createElement("button");
    boton.type = "button";
    boton.textContent = "Llamar";
    const acciones = document.createElement("div");
    acciones.className = "acciones";
    acciones.append(boton);
    boton.addEventListener("click", async () => {
      let args;
      try { args = JSON.parse(area.value || "{}"); } catch (e) { anotar("error", "✗ " + nombre.value, "JSON no válido: " + e.message); return; }
      boton.disabled = true;
      await llamar(nombre.value, args);
      boton.disabled = false;
    });
    const titulo = document.createElement("div");
    titulo.className = "nombre";
    titulo.textContent = "Otro comando";
    div.append(titulo, ayuda, nombre, area, acciones);
    return div;
  }

  const grupos = document.getElementById("grupos");
  for (const g of GRUPOS) {
    const seccion = document.createElement("section");
    seccion.className = "grupo";
    const h = document.createElement("h2");
    h.textContent = g.titulo;
    const lista = document.createElement("div");
    lista.className = "comandos";
    for (const c of g.comandos) lista.appendChild(tarjeta(c));
    if (g.titulo === "Comandos del shell") lista.appendChild(tarjetaLibre());
    seccion.append(h, lista);
    grupos.appendChild(seccion);
  }

  // ---- events ----
  const oyentes = document.getElementById("oyentes");
  async function escuchar(evento) {
    const li = document.createElement("li");
    li.textContent = evento + ": …";
    oyentes.appendChild(li);
    try {
      if (!puente) throw new Error("sin puente");
      await puente.listen(evento, (e) => anotar("evento", "⚡ " + e.event, bonito(e.payload)));
      li.innerHTML = "";
      li.append(evento + ": ");
      const s = document.createElement("span");
      s.className = "bien";
      s.textContent = "escuchando";
      li.appendChild(s);
    } catch (e) {
      li.textContent = evento + ": " + textoDeError(e);
      li.className = "mal";
    }
  }
  document.getElementById("form-emitir").addEventListener("submit", async (ev) => {
    ev.preventDefault();
    const evento = document.getElementById("emitir-evento").value;
    let carga;
    try { carga = JSON.parse(document.getElementById("emitir-carga").value); } catch (e) {
      anotar("error", "✗ event.emit", "Carga JSON no válida: " + e.message);
      return;
    }
    await llamar("event.emit", { event: evento, payload: carga });
  });

  // ---- effects the server received ----
  const tablaEfectos = document.getElementById("efectos");
  let efectosVistos = 0;
  async function sondearEfectos() {
    try {
      const lista = await (await fetch("/api/demo/efectos", { cache: "no-store" })).json();
      if (lista.length === efectosVistos) return;
      efectosVistos = lista.length;
      tablaEfectos.innerHTML = "";
      for (const e of lista.slice(-30).reverse()) {
        const tr = document.createElement("tr");
        const estado = e.estado + (e.autorizado ? "" : " (token no válido)");
        for (const t of [e.hora, e.tipo, e.efectoId || "—", estado]) {
          const td = document.createElement("td");
          td.textContent = t;
          tr.appendChild(td);
        }
        tr.className = e.estado >= 200 && e.estado < 300 ? "" : "mal";
        tablaEfectos.appendChild(tr);
      }
    } catch (_) {}
  }
  setInterval(sondearEfectos, 2000);
  sondearEfectos();

  // ---- header and start ----
  const escritorio = navigator.userAgent.includes("BrevantixEscritorio/1.0");
  document.getElementById("ficha-origen").textContent = ORIGEN;
  const fichaPuente = document.getElementById("ficha-puente");
  fichaPuente.textContent = puente ? "conectado" : "ausente";
  fichaPuente.className = "valor " + (puente ? "bien" : "mal");
  const fichaAgente = document.getElementById("ficha-agente");
  fichaAgente.textContent = escritorio ? "BrevantixEscritorio/1.0" : "navegador";
  fichaAgente.title = navigator.userAgent;
  document.getElementById("aviso-sin-puente").hidden = !!puente;

  (async () => {
    for (const e of ["atajo:disparado", "atajo:fallo", "demo:aviso"]) await escuchar(e);
    const fichaVersion = document.getElementById("ficha-version");
    let version = null;
    if (puente) {
      try {
        version = await puente.invoke("version_de_la_app", {});
        fichaVersion.textContent = version;
        fichaVersion.className = "valor bien";
      } catch (e) {
        fichaVersion.textContent = textoDeError(e);
        fichaVersion.className = "valor mal";
      }
    } else {
      fichaVersion.textContent = "—";
    }
    // Tells the server the panel is up (scripts/run takes its screenshot after this).
    fetch("/api/demo/listo", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ puente: typeof puente, version: version, escritorio: escritorio }),
    }).catch(() => {});
  })();
})();
