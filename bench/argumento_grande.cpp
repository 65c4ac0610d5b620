// Saving 50 MiB from the page: guardar_en_descargas with `contenido` a plain JavaScript array of 52,428,800
// integers, through the whole bridge and the real command (the file is written into Downloads of the test
// environment's HOME). Reports the time the page waits for the reply beside the page's own JSON.stringify of
// the same arguments, and the UI process's peak resident memory growth beside the JSON text's size.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <filesystem>

#include "config/identidad.hpp"
#include "descargas/guardar.hpp"
#include "main/despachador.hpp"
#include "main/recepcion_de_solicitudes.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/gtk/shell_gtk.hpp"
#include "plataforma/linux/carpetas_xdg.hpp"
#include "plataforma/linux/gestor_de_archivos_dbus.hpp"
#include "shell_de_bench.hpp"

using namespace brevantix;

namespace {

// `campo` includes its colon, as in "VmRSS:"; stol skips the blanks after it. -1 when the line is
// not there.
long memoria_kib(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l)) {
    if (l.rfind(campo, 0) == 0) return std::stol(l.substr(std::string(campo).size()));
  }
  return -1;
}

// The array is built and serialised once before bench.listo, so that neither falls inside the
// timed call or after the memory baseline. performance.now times the call; Date.now is sent along
// because its epoch is the one the program's clock shares. A failed save is reported in place of
// the name, so bench.fin still arrives and the run ends.
constexpr const char* pagina = R"(<!doctype html><meta charset=utf-8><script>
(async () => {
  const n = MEBIBYTES * 1024 * 1024;
  const contenido = new Array(n);
  for (let i = 0; i < n; i++) contenido[i] = i & 255;
  const s0 = performance.now();
  const largo_json = JSON.stringify({ nombre: 'informe.pdf', contenido }).length;
  const serializar = performance.now() - s0;
  await brevantix.invoke('bench.listo');
  const inicio = Date.now();
  const t0 = performance.now();
  let nombre;
  try { nombre = await brevantix.invoke('guardar_en_descargas', { nombre: 'informe.pdf', contenido }); }
  catch (e) { nombre = 'failed: ' + e; }
  const ms = performance.now() - t0;
  await brevantix.invoke('bench.fin', { ms, nombre, serializar, inicio, largo_json });
})();
</script>)";

}  // namespace

int main() {
  // BREVANTIX_BENCH_MIB: another size, in MiB (50 by default).
  const char* mib = std::getenv("BREVANTIX_BENCH_MIB");
  std::string texto_de_pagina = pagina;
  // Replaces the 9 letters of the placeholder, which stands once in the page. An empty variable
  // counts as unset.
  texto_de_pagina.replace(texto_de_pagina.find("MEBIBYTES"), 9, mib && *mib ? mib : "50");
  auto propio = bench::shell_de_bench(std::move(texto_de_pagina));
  if (!propio) return 1;
  linux_gtk::ShellGtk& shell = *propio;
  Tareas tareas(2, 1);
  std::size_t recibidos = 0;
  // Wall-clock microseconds, comparable with the page's Date.now once divided by 1000.
  gint64 llegada = 0, cuerpo_hecho = 0;
  long pico_al_llegar = 0;
  CuerposDeComandos cuerpos;
  linux_gtk::CarpetasXdg carpetas;
  linux_gtk::GestorDeArchivosDbus gestor;
  std::filesystem::path guardado;
  // Calls the real save, with notes taken around it. The time is noted on entry, when the
  // arguments are already converted to bytes, and the path is kept to check and remove the file
  // later.
  cuerpos["guardar_en_descargas"] = [&](const Argumentos& arg) -> Respuesta {
    const auto& bytes = std::get<std::vector<std::uint8_t>>(arg[1]);
    recibidos = bytes.size();
    cuerpo_hecho = g_get_real_time();
    auto nombre = guardar_en_descargas(carpetas, gestor, std::get<std::string>(arg[0]), bytes);
    if (!nombre) return fallo(nombre.error());
    guardado = *carpetas.descargas() / *nombre;
    return JsonOrdenado(*nombre);
  };
  Despachador despachador(tareas, std::move(cuerpos));
  RecepcionDeSolicitudes recepcion(shell, despachador);
  long antes = 0;
  // Answers the two bench commands here, before the dispatcher sees them; every other request goes
  // on to `recepcion`, so the save takes the program's ordinary way.
  shell.atender([&](Solicitud s, Responder r) {
    if (s.comando == "bench.listo") {
      // The baseline for the growth, taken while the page waits to make the call.
      antes = memoria_kib("VmRSS:");
      r(JsonOrdenado(nullptr));
      return;
    }
    if (s.comando == "bench.fin") {
      const auto d = JsonOrdenado::parse(s.argumentos);
      const double ms = d["ms"].get<double>(), serializar = d["serializar"].get<double>();
      const double json_mib = d["largo_json"].get<double>() / (1024.0 * 1024.0);
      // VmHWM is the highest resident size since the process started, so a short peak during the
      // call is not missed: 200 MiB before and a peak of 468 MiB are a growth of 268. With 50 MiB
      // of values 0 to 255 the JSON text is about 179 MiB (3.57 characters each with the comma),
      // so the ratio would be 1.5.
      const double pico = memoria_kib("VmHWM:") / 1024.0, crecimiento = pico - antes / 1024.0;
      std::error_code ec;
      // With no saved file this sets `ec`, and 0 bytes are printed instead of an exception.
      const auto en_disco = std::filesystem::file_size(guardado, ec);
      std::printf("saved as %s (%ju bytes on disk, %zu received)\n", d["nombre"].get<std::string>().c_str(),
                  static_cast<std::uintmax_t>(ec ? 0 : en_disco), recibidos);
      std::printf("call to reply %.0f ms; the page's JSON.stringify of the same arguments %.0f ms; ratio %.2f (target <= 2)\n",
                  ms, serializar, ms / serializar);
      const double inicio_ms = d["inicio"].get<double>();
      std::printf("  call to arrival in the program %.0f ms, arrival to arguments read %.0f ms\n",
                  llegada / 1000.0 - inicio_ms, (cuerpo_hecho - llegada) / 1000.0);
      std::printf("UI process RSS before the call %.0f MiB, peak %.0f MiB (%.0f MiB when the request reached the program); "
                  "growth %.0f MiB; JSON text %.0f MiB; ratio %.2f (target <= 2)\n",
                  antes / 1024.0, pico, pico_al_llegar / 1024.0, crecimiento, json_mib, crecimiento / json_mib);
      if (!ec) std::filesystem::remove(guardado, ec);
      r(JsonOrdenado(nullptr));
      (void)shell.ventana("main")->cerrar();
      return;
    }
    if (s.comando == "guardar_en_descargas") {
      // Noted before the request is passed on, so that the time and memory of reading the
      // arguments fall after this point.
      llegada = g_get_real_time();
      pico_al_llegar = memoria_kib("VmHWM:");
    }
    recepcion.recibir(std::move(s), std::move(r));
  });
  auto estado = shell.ejecutar([&]() -> Hecho {
    // Opened before the window exists, so that it is ready for the page's first request.
    recepcion.abrir();
    AjustesDeVentana v;
    v.etiqueta = "main";
    v.direccion = "brevantix://localhost/index.html";
    v.tamano = {480, 360};
    auto w = shell.crear_ventana(v);
    if (!w) return fallo(w.error());
    return {};
  });
  // The tasks are waited for while the objects that the command bodies refer to still exist.
  tareas.esperar();
  return estado ? 0 : 1;
}
