// Parsing speed of the URL parser over the inputs of the conformance data (urltestdata.json), each with
// its base when it has one. Reports the time per URL.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "plataforma/url/url.hpp"

namespace {

struct Entrada {
  std::string texto;
  std::optional<brevantix::Url> base;
};

std::vector<Entrada> leer_entradas() {
  std::ifstream archivo(std::string(BREVANTIX_DATOS_DE_PRUEBA) + "/wpt-url/urltestdata.json", std::ios::binary);
  std::stringstream texto;
  texto << archivo.rdbuf();
  std::vector<Entrada> entradas;
  for (const auto& c : nlohmann::json::parse(texto.str())) {
    if (!c.is_object()) continue;
    Entrada e{c["input"].get<std::string>(), std::nullopt};
    if (c["base"].is_string()) {
      auto base = brevantix::analizar_url(c["base"].get<std::string>());
      if (!base) continue;  // a base that fails would measure nothing of the parser
      e.base = std::move(*base);
    }
    entradas.push_back(std::move(e));
  }
  return entradas;
}

void AnalizarUrltestdata(benchmark::State& estado) {
  const auto entradas = leer_entradas();
  if (entradas.empty()) {
    estado.SkipWithError("urltestdata.json not found");
    return;
  }
  for (auto _ : estado) {
    for (const auto& e : entradas) {
      auto url = brevantix::analizar_url(e.texto, e.base ? &*e.base : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  const auto n = static_cast<double>(entradas.size());
  estado.SetItemsProcessed(estado.iterations() * static_cast<std::int64_t>(entradas.size()));
  estado.counters["urls"] = n;
  // Seconds per URL (shown with an SI prefix: "250n" is 250 ns).
  estado.counters["por_url"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(AnalizarUrltestdata)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
