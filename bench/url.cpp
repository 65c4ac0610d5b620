// Parsing speed of the URL parser over two sets, each measured with today's parser and, when the build has
// it, the parser before its quick reader (url_anterior.hpp), in the same run:
// - Urltestdata: every input of the conformance data (urltestdata.json), each with its base when it has one;
// - Panel: a thousand plain https addresses of the panel's shape ("https://panel.../mvps/123?live=grupal#top").
// Reports the time per URL.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "plataforma/url/url.hpp"
#ifdef BREVANTIX_URL_ANTERIOR
#include "url_anterior.hpp"
#endif

namespace {

struct Entrada {
  std::string texto;
  std::optional<std::string> base;
};

std::vector<Entrada> leer_urltestdata() {
  std::ifstream archivo(std::string(BREVANTIX_DATOS_DE_PRUEBA) + "/wpt-url/urltestdata.json", std::ios::binary);
  std::stringstream texto;
  texto << archivo.rdbuf();
  std::vector<Entrada> entradas;
  for (const auto& c : nlohmann::json::parse(texto.str(), nullptr, false)) {
    if (!c.is_object()) continue;
    Entrada e{c["input"].get<std::string>(), std::nullopt};
    if (c["base"].is_string()) {
      // A base that fails would measure nothing of the parser.
      if (!brevantix::analizar_url(c["base"].get<std::string>())) continue;
      e.base = c["base"].get<std::string>();
    }
    entradas.push_back(std::move(e));
  }
  return entradas;
}

// The same thousand addresses on every run.
std::vector<Entrada> direcciones_del_panel() {
  const char* hosts[] = {"panel.brevantix.app", "brevantix-panel.web.app"};
  const char* rutas[] = {"/mvps/", "/live/", "/tabla/", "/salida/", "/perfil/", "/", "/ajustes"};
  const char* consultas[] = {"", "?live=grupal", "?live=individual", "?live=grupal&orden=desc", "?pagina="};
  const char* fragmentos[] = {"", "#top", "#mvp-"};
  std::vector<Entrada> entradas;
  std::uint32_t x = 12345;
  for (int i = 0; i < 1000; ++i) {
    x = x * 1103515245u + 12345u;
    const std::uint32_t n = (x >> 8) % 100000;
    std::string s = "https://";
    s += hosts[i % 2];
    const std::string ruta = rutas[(x >> 3) % 7];
    s += ruta;
    if (ruta.back() == '/' && ruta.size() > 1) s += std::to_string(n);
    const std::string consulta = consultas[(x >> 12) % 5];
    s += consulta;
    if (consulta == "?pagina=") s += std::to_string(n % 20);
    const std::string fragmento = fragmentos[(x >> 16) % 3];
    s += fragmento;
    if (fragmento == "#mvp-") s += std::to_string(n % 10);
    entradas.push_back({std::move(s), std::nullopt});
  }
  return entradas;
}

void por_url(benchmark::State& estado, std::size_t cuantas) {
  estado.SetItemsProcessed(estado.iterations() * static_cast<std::int64_t>(cuantas));
  estado.counters["urls"] = static_cast<double>(cuantas);
  // Seconds per URL (shown with an SI prefix: "250n" is 250 ns).
  estado.counters["por_url"] = benchmark::Counter(static_cast<double>(cuantas),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void medir_hoy(benchmark::State& estado, const std::vector<Entrada>& entradas) {
  if (entradas.empty()) {
    estado.SkipWithError("no inputs (urltestdata.json not found?)");
    return;
  }
  std::vector<std::optional<brevantix::Url>> bases;
  for (const auto& e : entradas) bases.push_back(e.base ? std::optional(*brevantix::analizar_url(*e.base)) : std::nullopt);
  for (auto _ : estado) {
    for (std::size_t i = 0; i < entradas.size(); ++i) {
      auto url = brevantix::analizar_url(entradas[i].texto, bases[i] ? &*bases[i] : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  por_url(estado, entradas.size());
}

void Urltestdata(benchmark::State& estado) { medir_hoy(estado, leer_urltestdata()); }
void Panel(benchmark::State& estado) { medir_hoy(estado, direcciones_del_panel()); }
BENCHMARK(Urltestdata)->Unit(benchmark::kMicrosecond);
BENCHMARK(Panel)->Unit(benchmark::kMicrosecond);

#ifdef BREVANTIX_URL_ANTERIOR
void medir_anterior(benchmark::State& estado, const std::vector<Entrada>& entradas) {
  if (entradas.empty()) {
    estado.SkipWithError("no inputs (urltestdata.json not found?)");
    return;
  }
  std::vector<const url_anterior::Base*> bases;
  for (const auto& e : entradas) bases.push_back(e.base ? url_anterior::leer_base(*e.base) : nullptr);
  for (auto _ : estado) {
    for (std::size_t i = 0; i < entradas.size(); ++i) {
      benchmark::DoNotOptimize(url_anterior::analizar(entradas[i].texto, bases[i]));
    }
  }
  por_url(estado, entradas.size());
}

void UrltestdataAnterior(benchmark::State& estado) { medir_anterior(estado, leer_urltestdata()); }
void PanelAnterior(benchmark::State& estado) { medir_anterior(estado, direcciones_del_panel()); }
BENCHMARK(UrltestdataAnterior)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanelAnterior)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
