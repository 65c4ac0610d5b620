// Start-up time and UI-process memory of the program against a bare GTK + WebKitGTK window, in one run,
// loading the same page from a loopback HTTPS server. The page reports its load event to the server;
// start-up is from spawning the process to that report, and memory is the spawned (UI) process's
// resident set one second later.
// Usage: bench_arranque BREVANTIX BARE CERT.pem KEY.pem PORT [ROUNDS]
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it hands the children this process's environment.
extern char** environ;

namespace {

using Reloj = std::chrono::steady_clock;

constexpr const char* pagina = R"(<!doctype html>
<html lang="es"><head><meta charset="utf-8"><title>Panel</title>
<style>body{font-family:system-ui,sans-serif;background:#08080c;color:#f2f2f7;margin:0}
header{padding:16px 24px;border-bottom:1px solid #222}main{display:grid;grid-template-columns:repeat(3,1fr);gap:16px;padding:24px}
.tarjeta{background:#14141c;border-radius:12px;padding:16px}</style></head>
<body><header><h1>Panel</h1></header><main>
<div class="tarjeta"><h2>Atajos</h2><p>Sin atajos configurados.</p></div>
<div class="tarjeta"><h2>Salida</h2><p>La salida no está abierta.</p></div>
<div class="tarjeta"><h2>Equipo</h2><p>—</p></div></main>
<script>addEventListener('load', () => fetch('/cargada', { method: 'POST', body: '' }));</script>
</body></html>)";

// Shares one optional time point between the server's request threads and the measuring thread,
// guarded by `m_`. Each measurement calls reiniciar(), starts the process and then calls
// esperar().
class Servidor {
 public:
  Servidor(const char* cert, const char* clave, int puerto) : s_(cert, clave) {
    s_.Get("/", [](const httplib::Request&, httplib::Response& r) { r.set_content(pagina, "text/html; charset=utf-8"); });
    s_.Post("/cargada", [this](const httplib::Request&, httplib::Response& r) {
      {
        std::lock_guard b(m_);
        // Only the first report after a reset counts. It is stamped here with the same steady
        // clock as the launch, so the two can be subtracted.
        if (!cargada_) cargada_ = Reloj::now();
      }
      cv_.notify_all();
      r.status = 204;
    });
    s_.set_keep_alive_timeout(1);
    // Binding on the calling thread lets a taken port throw from the constructor, before there is
    // a thread to join.
    if (!s_.bind_to_port("127.0.0.1", puerto)) throw std::runtime_error("cannot bind the bench port");
    hilo_ = std::thread([this] { s_.listen_after_bind(); });
  }
  ~Servidor() {
    // The listening thread returns only once the server is stopped, so joining first would hang.
    s_.stop();
    hilo_.join();
  }
  void reiniciar() {
    std::lock_guard b(m_);
    cargada_.reset();
  }
  std::optional<Reloj::time_point> esperar() {
    std::unique_lock b(m_);
    // The predicate covers spurious wakeups and a report that arrived before the wait began. After
    // 60 s without one the result is empty.
    cv_.wait_for(b, std::chrono::seconds(60), [&] { return cargada_.has_value(); });
    return cargada_;
  }

 private:
  httplib::SSLServer s_;
  std::thread hilo_;
  std::mutex m_;
  std::condition_variable cv_;
  std::optional<Reloj::time_point> cargada_;
};

// Gives -1 if the process is gone or its status has no VmRSS line.
long rss_kib(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string l;
  while (std::getline(f, l)) {
    if (l.rfind("VmRSS:", 0) == 0) return std::stol(l.substr(6));
  }
  return -1;
}

struct Medida {
  std::vector<double> ms;
  std::vector<double> mib;
};

// Sorts its own copy, leaving the caller's samples in order. With an even count it takes the upper
// middle value: of 10 samples, the sixth. No samples give 0.
double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Makes one launch and appends its two samples to `m`, or none if the page never reports. `argv`
// points into the strings of `orden`, which is held by value and so outlives the spawn.
bool medir(Servidor& servidor, std::vector<std::string> orden, Medida& m) {
  std::vector<char*> argv;
  for (auto& a : orden) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Must come before the spawn, or the previous launch's report would satisfy the wait at once.
  servidor.reiniciar();
  pid_t pid = 0;
  const auto inicio = Reloj::now();
  // posix_spawn does not search PATH, so the first argument must be a path to the executable.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  const auto cargada = servidor.esperar();
  bool bien = cargada.has_value();
  if (bien) {
    m.ms.push_back(std::chrono::duration<double, std::milli>(*cargada - inicio).count());
    // The load time is already stored, so this pause affects only the memory reading.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    m.mib.push_back(rss_kib(pid) / 1024.0);
  }
  // Also done after a timeout, so that a failed launch leaves no process behind; waitpid then
  // reaps the child before the next launch.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let its web processes go
  return bien;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s BREVANTIX BARE CERT KEY PORT [ROUNDS]\n", argv[0]);
    return 2;
  }
  const int puerto = std::stoi(argv[5]);
  const int rondas = argc > 6 ? std::stoi(argv[6]) : 10;
  const std::string url = "https://127.0.0.1:" + std::to_string(puerto) + "/";
  Servidor servidor(argv[3], argv[4], puerto);
  Medida programa, desnuda;
  // One untimed start of each first, so that both find the same warm caches.
  for (int r = -1; r < rondas; ++r) {
    // Takes the samples of round -1. With 10 rounds, r runs from -1 to 9: 11 launches of each
    // program, 10 of them kept.
    Medida basura;
    if (!medir(servidor, {argv[1]}, r < 0 ? basura : programa)) {
      std::fprintf(stderr, "the program did not load the page\n");
      return 1;
    }
    // Launched right after the program in the same round, so that slow drift of the machine falls
    // on both.
    if (!medir(servidor, {argv[2], url, argv[3], "127.0.0.1"}, r < 0 ? basura : desnuda)) {
      std::fprintf(stderr, "the bare window did not load the page\n");
      return 1;
    }
  }
  const double tp = mediana(programa.ms), td = mediana(desnuda.ms);
  const double mp = mediana(programa.mib), md = mediana(desnuda.mib);
  std::printf("rounds: %d (alternating, after one untimed start of each)\n", rondas);
  // A ratio above 1 means the program took longer than the bare window: 600 ms against 400 ms
  // prints 1.50.
  std::printf("start to page load, median: program %.0f ms, bare window %.0f ms, ratio %.2f\n", tp, td, tp / td);
  std::printf("UI-process RSS after load, median: program %.1f MiB, bare window %.1f MiB, ratio %.2f\n", mp, md, mp / md);
  return 0;
}
