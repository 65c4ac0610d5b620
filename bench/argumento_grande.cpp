// One 50 MiB byte array through the bridge, as guardar_en_descargas receives it: the time the page waits
// for the reply and the UI process's peak resident memory. The body only counts the bytes.
#include <cstdio>
#include <fstream>
#include <string>

#include "config/identidad.hpp"
#include "main/despachador.hpp"
#include "main/puente.hpp"
#include "plataforma/linux/shell_gtk.hpp"
#include "plataforma/tareas.hpp"

using namespace brevantix;

namespace {

long memoria_kib(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l)) {
    if (l.rfind(campo, 0) == 0) return std::stol(l.substr(std::string(campo).size()));
  }
  return -1;
}

constexpr const char* pagina = R"(<!doctype html><meta charset=utf-8><script>
(async () => {
  const n = 50 * 1024 * 1024;
  const contenido = new Array(n);
  for (let i = 0; i < n; i++) contenido[i] = i & 255;
  const s0 = performance.now();
  JSON.stringify({ nombre: 'informe.pdf', contenido });
  const serializar = performance.now() - s0;
  await brevantix.invoke('bench.listo');
  const inicio = Date.now();
  const t0 = performance.now();
  let nombre;
  try { nombre = await brevantix.invoke('guardar_en_descargas', { nombre: 'informe.pdf', contenido }); }
  catch (e) { nombre = 'failed: ' + e; }
  const ms = performance.now() - t0;
  await brevantix.invoke('bench.fin', { ms, nombre, serializar, inicio });
})();
</script>)";

}  // namespace

int main() {
  linux_gtk::AjustesDelShell a;
  a.nombre_de_la_app = std::string(config::producto);
  a.version_de_la_app = std::string(config::version);
  a.pagina_de_carga = [] { return std::string(pagina); };
  a.politica_de_contenido = "default-src 'self' 'unsafe-inline'";
  linux_gtk::ShellGtk shell(a);
  if (auto h = shell.iniciar(); !h) {
    std::fprintf(stderr, "%s\n", h.error().c_str());
    return 1;
  }
  Tareas tareas(2, 1);
  std::size_t recibidos = 0;
  gint64 llegada = 0, cuerpo_hecho = 0;
  long pico_al_llegar = 0;
  CuerposDeComandos cuerpos;
  cuerpos["guardar_en_descargas"] = [&](const Argumentos& arg) -> Respuesta {
    recibidos = std::get<std::vector<std::uint8_t>>(arg[1]).size();
    cuerpo_hecho = g_get_real_time();
    return JsonOrdenado(std::get<std::string>(arg[0]));
  };
  Despachador despachador(tareas, std::move(cuerpos));
  Puente puente(shell, despachador);
  long antes = 0;
  shell.atender([&](Solicitud s, Responder r) {
    if (s.comando == "bench.listo") {
      antes = memoria_kib("VmRSS:");
      r(JsonOrdenado(nullptr));
      return;
    }
    if (s.comando == "bench.fin") {
      const auto d = JsonOrdenado::parse(s.argumentos);
      std::printf("50 MiB byte array as a script message (%s): %.0f ms from call to reply; of which the page's JSON.stringify alone "
                  "takes %.0f ms\n",
                  d["nombre"].get<std::string>().c_str(), d["ms"].get<double>(), d["serializar"].get<double>());
      const double inicio_ms = d["inicio"].get<double>();
      std::printf("call to arrival in the program %.0f ms, arrival to arguments read %.0f ms\n",
                  llegada / 1000.0 - inicio_ms, (cuerpo_hecho - llegada) / 1000.0);
      std::printf("bytes received: %zu; UI process RSS before the call %.0f MiB, peak %.0f MiB (%.0f MiB when the "
                  "request reached the program)\n",
                  recibidos, antes / 1024.0, memoria_kib("VmHWM:") / 1024.0, pico_al_llegar / 1024.0);
      r(JsonOrdenado(nullptr));
      (void)shell.ventana("main")->cerrar();
      return;
    }
    if (s.comando == "guardar_en_descargas") {
      llegada = g_get_real_time();
      pico_al_llegar = memoria_kib("VmHWM:");
    }
    puente.recibir(std::move(s), std::move(r));
  });
  auto estado = shell.ejecutar([&]() -> Hecho {
    puente.abrir();
    AjustesDeVentana v;
    v.etiqueta = "main";
    v.direccion = "brevantix://localhost/index.html";
    v.tamano = {480, 360};
    auto w = shell.crear_ventana(v);
    if (!w) return fallo(w.error());
    return {};
  });
  tareas.esperar();
  return estado ? 0 : 1;
}
