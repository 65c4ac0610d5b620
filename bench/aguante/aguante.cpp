// The soak benchmark: the built program (a demo build) on the demo panel, driven for a set time by a
// stream's worth of use (demo/carga.hpp: the page's calls, cycles and probe; here the XTEST presses and
// the stalled minutes), sampled every AGUANTE_MUESTRA_CADA_S seconds. Writes OUT/muestras.csv,
// OUT/hilos_y_descriptores.csv (threads by name, descriptors by kind) and OUT/resumen.txt (least-squares growth per hour of every series, every failed, missing or late reply,
// whether and when the program died) and prints the summary. Settings: the AGUANTE_* variables.
// Usage: bench_aguante PROGRAM OUT
// Exit status: 0 when the program lived through the run and answered everything, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "demo/carga.hpp"
#include "demo/servidor.hpp"
#include "muestreo.hpp"
#include "resumen.hpp"

// The inherited environment, a null-terminated array that arrancar filters for the child.
extern char** environ;

namespace {

using namespace brevantix;
using nlohmann::json;
using Reloj = std::chrono::steady_clock;
using namespace std::chrono_literals;

double segundos(Reloj::duration d) { return std::chrono::duration<double>(d).count(); }

// The program with its own data, state, cache and config folders; output to OUT/programa.out and .err.
pid_t arrancar(const std::string& programa, const std::filesystem::path& salida) {
  // HOME is left as inherited, so what the program saves under it lands outside this folder. A
  // second run with the same OUT first loses the data of the previous one.
  const auto datos = salida / "datos";
  std::filesystem::remove_all(datos);
  // The variables set here come first and the inherited ones of the same names are skipped further
  // down, so the child gets a single value for each. With OUT=/tmp/o the first folder is
  // XDG_DATA_HOME=/tmp/o/datos/XDG_DATA_HOME.
  std::vector<std::string> entorno = {"NO_AT_BRIDGE=1"};
  for (const char* nombre : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    std::filesystem::create_directories(datos / nombre);
    entorno.push_back(std::string(nombre) + "=" + (datos / nombre).string());
  }
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    if (!v.starts_with("XDG_DATA_HOME=") && !v.starts_with("XDG_STATE_HOME=") && !v.starts_with("XDG_CACHE_HOME=") &&
        !v.starts_with("XDG_CONFIG_HOME=") && !v.starts_with("NO_AT_BRIDGE="))
      entorno.emplace_back(v);
  }
  // These pointers lead into the strings of `entorno`, so they are gathered once it is complete: a
  // later emplace_back could move the strings and leave them dangling. The null at the end is how
  // posix_spawn finds the end of the list.
  std::vector<char*> envp;
  for (auto& e : entorno) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  // Opened in the child as descriptors 1 and 2. The path is a temporary string, which is enough
  // because addopen copies it.
  posix_spawn_file_actions_addopen(&acciones, 1, (salida / "programa.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acciones, 2, (salida / "programa.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string p = programa;
  char* argv[] = {p.data(), nullptr};
  pid_t pid = -1;
  // posix_spawn gives an error number, not -1, and leaves the pid unspecified on failure, hence
  // the explicit -1 for the caller. It does not search PATH: PROGRAM has to be a path.
  if (posix_spawn(&pid, p.c_str(), &acciones, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&acciones);
  return pid;
}

// Ctrl+Shift+<key> through XTEST; gives the moment of the key-down.
class Teclado {
 public:
  // A null name means the display in DISPLAY. On failure the keycodes stay 0 and pulsar must not
  // be called; main checks valido first. The connection is made on the main thread and from then
  // on used by the press thread alone, until main has joined it.
  Teclado() : d_(XOpenDisplay(nullptr)) {
    if (!d_) return;
    ctrl_ = XKeysymToKeycode(d_, XK_Control_L);
    shift_ = XKeysymToKeycode(d_, XK_Shift_L);
    f_ = XKeysymToKeycode(d_, XK_f);
    l_ = XKeysymToKeycode(d_, XK_l);
  }
  ~Teclado() {
    if (d_) XCloseDisplay(d_);
  }
  bool valido() const { return d_ != nullptr; }
  // Holds the modifiers, taps the key and lets go in reverse order, so that no modifier stays down
  // for the next press. `sonda` picks L, the timed probe; otherwise it is F, the ordinary load
  // press.
  Reloj::time_point pulsar(bool sonda) {
    const unsigned tecla = sonda ? l_ : f_;
    XTestFakeKeyEvent(d_, ctrl_, True, 0);
    XTestFakeKeyEvent(d_, shift_, True, 0);
    // The modifiers are sent before the clock is read, so the measured time starts at the key
    // itself.
    XFlush(d_);
    const auto abajo = Reloj::now();
    XTestFakeKeyEvent(d_, tecla, True, 0);
    XTestFakeKeyEvent(d_, tecla, False, 0);
    XTestFakeKeyEvent(d_, shift_, False, 0);
    XTestFakeKeyEvent(d_, ctrl_, False, 0);
    // Waits until the X server has processed the whole chord, not merely until it was written to
    // the socket.
    XSync(d_, False);
    return abajo;
  }

 private:
  Display* d_;
  unsigned ctrl_ = 0, shift_ = 0, f_ = 0, l_ = 0;
};

// One sample: the readings from /proc, the page's latest counters and the press counts at that
// moment. A latency of -1 means not measured, and the fit leaves negative values out.
struct Fila {
  double t = 0;
  bench::Muestra m;
  double llamada_ms = -1, pulsacion_ms = -1;
  json cuenta;
  std::size_t pulsadas = 0, llegadas = 0;
  bool estancado = false;
};

// Searches from the newest report backwards. With `solo_final` it wants one marked as finished,
// otherwise one that carries the counters: for reports [carga, carga, terminado] the first search
// gives the third and the second search gives the second, if the last has no "carga".
std::optional<json> ultimo_informe(const demo::Guiones& g, const std::string& id, bool solo_final) {
  const auto todos = g.resultados(id);
  for (auto it = todos.rbegin(); it != todos.rend(); ++it) {
    if (solo_final ? it->value("terminado", false) : it->contains("carga")) return *it;
  }
  return std::nullopt;
}

// Turns a wait status into words: an exit with 3 gives "exit status 3", a death by SIGSEGV on
// Linux "signal Segmentation fault (11)".
std::string estado_de_salida(int w) {
  if (WIFEXITED(w)) return "exit status " + std::to_string(WEXITSTATUS(w));
  if (WIFSIGNALED(w)) return std::string("signal ") + strsignal(WTERMSIG(w)) + " (" + std::to_string(WTERMSIG(w)) + ")";
  return "?";
}

// A counter of the page, or -1 when there is no report or no such number. The key is looked for
// first because operator[] on a const json must not be given an absent key.
int num(const json& c, const char* k) { return c.is_object() && c.contains(k) && c[k].is_number() ? c[k].get<int>() : -1; }

}  // namespace

// Sets up in an order that matters: server, script, keyboard, program, first report, and then the
// clock. From there the press thread makes the load and the probes while this thread samples;
// after the join this thread alone stops the program and writes the summary. Bad usage or settings
// give 2, a failed setup gives 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM OUT\n", argv[0]);
    return 2;
  }
  auto leidos = demo::ajustes_de_carga_del_entorno();
  if (!leidos) {
    std::fprintf(stderr, "%s\n", leidos.error().c_str());
    return 2;
  }
  const demo::AjustesDeCarga a = *leidos;
  const std::filesystem::path salida = argv[2];
  std::filesystem::create_directories(salida);

  auto s = demo::ServidorDemo::iniciar();
  if (!s) {
    std::fprintf(stderr, "demo server: %s\n", s.error().c_str());
    return 1;
  }
  demo::ServidorDemo& servidor = **s;
  // The pid and the time keep the reports of this run apart from those of another.
  const std::string id = "aguante-" + std::to_string(getpid()) + "-" + std::to_string(time(nullptr));
  // Registered and armed before the program starts, so that the script is already there when its
  // page asks for it.
  servidor.guiones().registrar(id, demo::guion_de_carga(a, servidor.origen_panel()));
  servidor.guiones().armar_raiz(id);
  Teclado teclado;
  if (!teclado.valido()) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }

  // Started after the server and the display are known to work, so those failures leave no child
  // behind.
  const pid_t pid = arrancar(argv[1], salida);
  if (pid < 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[1]);
    return 1;
  }
  std::optional<int> muerte;  // wait status once it ended by itself
  double muerte_t = -1;
  // Asks without blocking whether the program has ended and keeps its wait status. A reaped child
  // cannot be waited for again, so once `muerte` is set the answer comes from there and waitpid is
  // not repeated.
  auto vivo = [&] {
    if (muerte) return false;
    int w = 0;
    if (waitpid(pid, &w, WNOHANG) == pid) muerte = w;
    return !muerte;
  };
  // The first report shows that the page runs its script. Start-up, up to 60 s, stays outside the
  // measured time.
  const auto listo = servidor.guiones().esperar_resultado(id, 60s, 0);
  if (!listo) {
    std::fprintf(stderr, "the page never reported; see %s/programa.err\n", salida.c_str());
    kill(pid, SIGKILL);
    return 1;
  }

  // Zero of every time in the results, of the press schedule and of the stalled stretches.
  const auto inicio = Reloj::now();
  const auto duracion = std::chrono::seconds(a.duracion_s);
  // Shared with the press thread without a lock: `fin` ends its loop, and `pulsadas` counts the
  // load presses, not the probes.
  std::atomic<bool> fin{false};
  std::atomic<std::size_t> pulsadas{0};
  // The sampler asks for a timed press; the press thread makes it and says when and from which effect on.
  std::mutex m_sonda;
  // Both are guarded by m_sonda: the sampler sets the request and clears the answer, the press
  // thread takes the request and fills the answer in.
  bool pedir_sonda = false;
  std::optional<std::pair<Reloj::time_point, std::size_t>> sonda;

  // Does three things on each tick: sets the server's stalled state for the current time, serves a
  // probe if one was asked for, and otherwise makes a load press while the load lasts. It goes on
  // after `duracion`, because samples are still taken while the final report is awaited.
  std::thread pulsador([&] {
    // With no presses asked for it still ticks, every 50 ms, to keep the stalls and the probes
    // going.
    const double cada = a.pulsaciones_por_s > 0 ? 1.0 / a.pulsaciones_por_s : 0.05;
    for (std::size_t tic = 1; !fin; ++tic) {
      const auto t = Reloj::now() - inicio;
      servidor.estancar_efectos(demo::estancado_en(a, t));
      bool sondear = false;
      {
        std::lock_guard l(m_sonda);
        // Takes the request and clears it in one go, so that one request gives one probe.
        sondear = std::exchange(pedir_sonda, false);
      }
      if (sondear) {
        // Read before the key goes down: an effect that arrived at once would otherwise fall
        // before the starting point of the search.
        const std::size_t desde = servidor.bitacora().numero_de_efectos();
        const auto abajo = teclado.pulsar(true);
        std::lock_guard l(m_sonda);
        sonda = {abajo, desde};
      } else if (a.pulsaciones_por_s > 0 && t < duracion) {
        teclado.pulsar(false);
        ++pulsadas;
      }
      // Wakes at fixed points from `inicio`, so delays do not add up: at 4 presses a second tick 3
      // ends at 0.75 s however long the earlier ones took. After a slow tick the sleeps return at
      // once until the schedule is caught up.
      std::this_thread::sleep_until(inicio + std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double>(cada * tic)));
    }
    // The stall is lifted even when the run ends inside a stalled stretch, before main waits for
    // the last presses.
    servidor.estancar_efectos(false);
  });

  // Under the HOME of this process, which the program inherits.
  const auto descargas = std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") / "Downloads";
  std::vector<Fila> filas;
  std::ofstream csv(salida / "muestras.csv");
  csv << "t_s,rss_programa_kib,pss_programa_kib,rss_web_kib,pss_web_kib,procesos_web,rss_red_kib,pss_red_kib,pss_otros_kib,"
         "pss_total_kib,descriptores,hilos,sesiones,llamada_ms,pulsacion_ms,enviadas,respondidas,fallidas,faltan,tardias,"
         "emitidas_eco,eventos_eco,pulsadas,llegadas,estancado,rss_llavero_kib,cpu_llavero_s,memoria_disponible_kib,carga_1min\n";
  // One row per sample, kind and name: the program's threads by name and descriptors by target.
  std::ofstream censo(salida / "hilos_y_descriptores.csv");
  censo << "t_s,clase,nombre,cuenta\n";
  // A CSV field in quotes with inner quotes doubled, a"b becoming "a""b", since thread names and
  // paths may hold commas or quotes.
  auto citado = [](const std::string& v) {
    std::string c = "\"";
    for (const char ch : v) c += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return c + "\"";
  };
  // Takes one sample and writes it out. The probe is asked for first, so that the press thread can
  // make it while /proc is being read, and its result is collected afterwards.
  auto muestrear = [&] {
    {
      std::lock_guard l(m_sonda);
      pedir_sonda = true;
      // An answer that came too late for the previous sample must not pass for this one's.
      sonda.reset();
    }
    Fila f;
    f.t = segundos(Reloj::now() - inicio);
    f.estancado = demo::estancado_en(a, Reloj::now() - inicio);
    f.m = bench::muestrear(pid);
    // The page's newest counters, which may be somewhat older than this sample. Before any such
    // report the row shows -1 for them.
    if (const auto r = ultimo_informe(servidor.guiones(), id, false)) {
      f.cuenta = (*r)["carga"];
      if (f.cuenta["sonda_ms"].is_number()) f.llamada_ms = f.cuenta["sonda_ms"];
    }
    // The timed press: key-down to its arrival at the server.
    std::optional<std::pair<Reloj::time_point, std::size_t>> hecha;
    // Up to 100 looks 10 ms apart, about 1 s, for the press thread to reach its next tick. The
    // lock is held for the copy alone, not while sleeping.
    for (int i = 0; i < 100 && !hecha; ++i) {
      std::this_thread::sleep_for(10ms);
      std::lock_guard l(m_sonda);
      hecha = sonda;
    }
    if (hecha) {
      // Looks for the probe's effect from the noted position on, so earlier probes do not match.
      // Without an arrival within limite_ms the latency stays -1.
      const auto llegada = servidor.bitacora().esperar_efecto(
          [](const demo::Efecto& e) { return e.efecto_id == demo::efecto_de_sonda; }, std::chrono::milliseconds(a.limite_ms), hecha->second);
      if (llegada) f.pulsacion_ms = std::chrono::duration<double, std::milli>(llegada->llegada - hecha->first).count();
    }
    f.pulsadas = pulsadas;
    f.llegadas = servidor.bitacora().efectos_con(demo::efecto_de_carga);
    const auto& c = f.cuenta;
    // The order of the values must match the header line above. std::endl flushes each row, so the
    // samples taken so far are on disk if this run is cut short.
    csv << f.t << ',' << f.m.programa.rss_kib << ',' << f.m.programa.pss_kib << ',' << f.m.web.rss_kib << ',' << f.m.web.pss_kib
        << ',' << f.m.web.procesos << ',' << f.m.red.rss_kib << ',' << f.m.red.pss_kib << ',' << f.m.otros.pss_kib << ','
        << f.m.pss_total_kib << ',' << f.m.descriptores << ',' << f.m.hilos << ',' << f.m.sesiones << ',' << f.llamada_ms << ','
        << f.pulsacion_ms << ',' << num(c, "enviadas") << ',' << num(c, "respondidas") << ',' << num(c, "fallidas") << ','
        << num(c, "faltan") << ',' << num(c, "tardias") << ',' << num(c, "emitidas_eco") << ',' << num(c, "eventos_eco") << ','
        << f.pulsadas << ',' << f.llegadas << ',' << f.estancado << ',' << f.m.rss_llavero_kib << ',' << f.m.cpu_llavero_s
        << ',' << f.m.memoria_disponible_kib << ',' << f.m.carga_1min << std::endl;
    for (const auto& [nombre, n] : f.m.hilos_por_nombre) censo << f.t << ",hilo," << citado(nombre) << ',' << n << '\n';
    for (const auto& [nombre, n] : f.m.descriptores_por_tipo) censo << f.t << ",descriptor," << citado(nombre) << ',' << n << '\n';
    censo.flush();
    // The row is moved away here; neither `f` nor `c`, which refers into it, may be read after
    // this.
    filas.push_back(std::move(f));
    // Saved reports pile up at a few a second; the program's name choice must not slow down for them.
    std::error_code ec;
    // With the error code a Downloads folder that does not exist yet gives an empty loop instead
    // of an exception.
    for (const auto& e : std::filesystem::directory_iterator(descargas, ec)) {
      if (e.path().filename().string().starts_with("informe-aguante")) std::filesystem::remove(e.path(), ec);
    }
  };

  std::fprintf(stderr, "aguante: %d s of load, sample every %d s; program pid %d\n", a.duracion_s, a.muestra_cada_s, pid);
  std::optional<json> final;
  // Samples until the final report is in, the extra time runs out or the program dies.
  for (int n = 0; vivo(); ++n) {
    const auto t = Reloj::now() - inicio;
    // The finished report is looked for once the duration is over, and kept in `final` for the
    // summary.
    if (t >= duracion && (final = ultimo_informe(servidor.guiones(), id, true))) break;
    // A page that never finishes does not hold the run for ever: with 3600 s of load and a limit
    // of 30000 ms it is given up at 3750 s, and `final` stays empty.
    if (t >= duracion + std::chrono::milliseconds(a.limite_ms) + 2min) break;
    muestrear();
    // A death during the sample skips the progress line; the row itself has already been kept.
    if (!vivo()) break;
    const auto &ultima = filas.back();
    std::fprintf(stderr, "  %6.0f s  program PSS %6.1f MiB, tree %6.1f MiB, fds %d, threads %d, sessions %d, call %.1f ms, press %.1f ms\n",
                 ultima.t, ultima.m.programa.pss_kib / 1024.0, ultima.m.pss_total_kib / 1024.0, ultima.m.descriptores,
                 ultima.m.hilos, ultima.m.sesiones, ultima.llamada_ms, ultima.pulsacion_ms);
    // Looked at four times a second, so that the time of death is known to that.
    const auto siguiente = inicio + std::chrono::seconds(a.muestra_cada_s) * (n + 1);
    while (Reloj::now() < siguiente && vivo()) std::this_thread::sleep_for(250ms);
  }
  if (muerte) muerte_t = segundos(Reloj::now() - inicio);
  // The thread must have ended before the count of presses is read, or one more could still be
  // added to it.
  fin = true;
  pulsador.join();
  const std::size_t enviadas_pulsaciones = pulsadas;
  // Presses still on their way.
  for (int i = 0; i < 100 && servidor.bitacora().efectos_con(demo::efecto_de_carga) < enviadas_pulsaciones; ++i)
    std::this_thread::sleep_for(100ms);
  // Read again after the wait of at most 10 s above; the summary shows it beside the number sent.
  const std::size_t llegadas = servidor.bitacora().efectos_con(demo::efecto_de_carga);

  // Told to stop, as the user's session ending would.
  std::string al_parar = "-";
  if (!muerte) {
    // Asks first and allows 200 looks 100 ms apart, 20 s, before SIGKILL.
    kill(pid, SIGTERM);
    int w = 0;
    for (int i = 0; i < 200 && waitpid(pid, &w, WNOHANG) != pid; ++i) std::this_thread::sleep_for(100ms);
    // Zero means it is still running. If the loop already reaped it, this call fails with -1 and
    // leaves `w` as the loop filled it, so the other branch reads a valid status.
    if (waitpid(pid, &w, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &w, 0);
      al_parar = "did not end within 20 s of SIGTERM (killed)";
    } else {
      al_parar = estado_de_salida(w);
    }
  }

  // The summary.
  std::ostringstream r;
  // The finished load step holds the complete counters; without it the last sample's have to do,
  // and with no samples a null json, which num turns into -1.
  const json cuenta = final ? (*final)["pasos"][demo::paso_de_la_carga].value("ok", json()) : (filas.empty() ? json() : filas.back().cuenta);
  r << "duration " << a.duracion_s << " s; calls " << a.llamadas_por_s << "/s; presses " << a.pulsaciones_por_s
    << "/s; output window every " << a.salida_cada_s << " s; MVP table every " << a.tabla_cada_s << " s; endpoint stalled "
    << a.estancado_durante_s << " s of every " << a.estancado_cada_s << " s from " << a.estancado_desde_s << " s"
    << (a.comandos.empty() ? "" : "; commands " + a.comandos) << "\n";
  if (muerte) {
    r << "DIED after " << std::lround(muerte_t) << " s: " << estado_de_salida(*muerte) << "\n";
  } else {
    r << "lived through the run; at SIGTERM: " << al_parar << "\n";
  }
  r << "load finished: " << (final ? "yes" : "no") << "; barrier call: "
    << (final ? (*final)["pasos"][demo::paso_de_la_barrera].dump() : std::string("-")) << "\n";
  r << "calls: sent " << num(cuenta, "enviadas") << ", answered " << num(cuenta, "respondidas") << ", failed "
    << num(cuenta, "fallidas") << ", missing (> " << a.limite_ms << " ms) " << num(cuenta, "faltan") << ", answered after that "
    << num(cuenta, "tras_limite") << ", late (> " << a.tarde_ms << " ms) " << num(cuenta, "tardias") << ", still pending "
    << num(cuenta, "pendientes") << "\n";
  r << "echo events: emitted " << num(cuenta, "emitidas_eco") << ", arrived " << num(cuenta, "eventos_eco") << "\n";
  r << "presses: sent " << enviadas_pulsaciones << ", arrived " << llegadas << "\n";
  if (cuenta.is_object() && cuenta["errores"].is_object() && !cuenta["errores"].empty()) r << "failures: " << cuenta["errores"].dump() << "\n";
  if (cuenta.is_object() && cuenta["por_comando"].is_object()) {
    r << "per command (sent/ok/error/missing/late/max ms):\n";
    for (const auto& [nombre, c] : cuenta["por_comando"].items()) {
      r << "  " << nombre << " " << c["enviadas"] << "/" << c["ok"] << "/" << c["error"] << "/" << c["faltan"] << "/"
        << c["tardias"] << "/" << c["max_ms"] << "\n";
    }
  }
  std::vector<double> t;
  for (const auto& f : filas) t.push_back(f.t);
  // One value per sample, in the order of `t`, as ajustar pairs them by index.
  auto serie = [&](auto leer) {
    std::vector<double> v;
    for (const auto& f : filas) v.push_back(leer(f));
    return v;
  };
  // A reading that could not be taken stays negative through the conversion to MiB, and ajustar
  // then drops that point.
  const std::vector<std::pair<const char*, std::vector<double>>> series = {
      {"program RSS (MiB)", serie([](const Fila& f) { return f.m.programa.rss_kib / 1024.0; })},
      {"program PSS (MiB)", serie([](const Fila& f) { return f.m.programa.pss_kib / 1024.0; })},
      {"web processes RSS (MiB)", serie([](const Fila& f) { return f.m.web.rss_kib / 1024.0; })},
      {"web processes PSS (MiB)", serie([](const Fila& f) { return f.m.web.pss_kib / 1024.0; })},
      {"network process PSS (MiB)", serie([](const Fila& f) { return f.m.red.pss_kib / 1024.0; })},
      {"process tree PSS (MiB)", serie([](const Fila& f) { return f.m.pss_total_kib / 1024.0; })},
      {"file descriptors", serie([](const Fila& f) { return double(f.m.descriptores); })},
      {"threads", serie([](const Fila& f) { return double(f.m.hilos); })},
      {"Secret Service sessions", serie([](const Fila& f) { return double(f.m.sesiones); })},
      {"keyring daemon RSS (MiB)", serie([](const Fila& f) { return f.m.rss_llavero_kib < 0 ? -1.0 : f.m.rss_llavero_kib / 1024.0; })},
      {"keyring daemon CPU time (s)", serie([](const Fila& f) { return f.m.cpu_llavero_s; })},
      {"machine MemAvailable (MiB)", serie([](const Fila& f) { return f.m.memoria_disponible_kib < 0 ? -1.0 : f.m.memoria_disponible_kib / 1024.0; })},
      {"machine load average", serie([](const Fila& f) { return f.m.carga_1min; })},
      {"call latency (ms)", serie([](const Fila& f) { return f.llamada_ms; })},
      {"press latency (ms)", serie([](const Fila& f) { return f.pulsacion_ms; })},
  };
  r << "series (" << filas.size() << " samples): first, last, min, max, least-squares growth per hour ± standard error\n";
  char linea[256];
  for (const auto& [nombre, v] : series) {
    const auto recta = bench::ajustar(t, v);
    // A slope counts as growth from three points on and beyond twice its error: +1.50 ± 0.60 goes
    // unmarked (1.50 > 1.20), while +1.50 ± 0.80 is within noise. A constant series, 0 ± 0, is
    // marked as noise too.
    std::snprintf(linea, sizeof linea, "  %-26s %9.1f %9.1f %9.1f %9.1f   %+9.2f ± %.2f /h%s\n", nombre, recta.inicio, recta.fin,
                  recta.minimo, recta.maximo, recta.por_hora, recta.error,
                  recta.puntos >= 3 && std::fabs(recta.por_hora) > 2 * recta.error ? "" : "  (within noise)");
    r << linea;
  }
  // Which threads and descriptors make up a growth: every name whose count moved, by its own fit.
  std::map<std::pair<std::string, std::string>, std::vector<double>> censos;
  for (std::size_t i = 0; i < filas.size(); ++i) {
    auto anotar = [&](const char* clase, const std::map<std::string, int>& cuentas) {
      for (const auto& [nombre, n] : cuentas) {
        auto& v = censos[{clase, nombre}];
        // A name absent from a sample counts as 0 there, a real value for the fit and not a gap: a
        // thread seen twice in the second of three samples gives 0, 2, 0.
        v.resize(filas.size(), 0.0);
        v[i] = n;
      }
    };
    anotar("thread", filas[i].m.hilos_por_nombre);
    anotar("descriptor", filas[i].m.descriptores_por_tipo);
  }
  r << "threads by name and descriptors by kind whose count changed: first, last, min, max, growth per hour\n";
  for (auto& [clave, v] : censos) {
    v.resize(filas.size(), 0.0);
    const auto recta = bench::ajustar(t, v);
    // Constant counts are left out, so that the list shows the names that moved.
    if (recta.minimo == recta.maximo) continue;
    std::snprintf(linea, sizeof linea, "  %-10s %-40.40s %5.0f %5.0f %5.0f %5.0f   %+7.2f ± %.2f /h%s\n", clave.first.c_str(),
                  clave.second.c_str(), recta.inicio, recta.fin, recta.minimo, recta.maximo, recta.por_hora, recta.error,
                  recta.puntos >= 3 && std::fabs(recta.por_hora) > 2 * recta.error ? "" : "  (within noise)");
    r << linea;
  }
  std::ofstream(salida / "resumen.txt") << r.str();
  std::cout << r.str();
  // Needs the program alive to the end of the load, the final report, and no call unanswered or
  // answered past the limit. An absent counter is -1 and so fails the run. Failed and late calls,
  // lost presses and the way it ended at SIGTERM are reported but do not change the status.
  const bool bien = !muerte && final && num(cuenta, "faltan") == 0 && num(cuenta, "tras_limite") == 0;
  return bien ? 0 : 1;
}
