// Arbitrary bytes as the update server's reply to a check, followed, when it names a newer release, by
// the reply the page receives: that must be JSON text the page can read, carrying the release as sent.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "actualizador/lanzamiento.hpp"
#include "main/descripcion_de_actualizacion.hpp"

namespace {

using namespace brevantix;

[[noreturn]] void fallar(const char* que, std::string_view texto) {
  std::fprintf(stderr, "%s\n  text: <%.*s>\n", que, static_cast<int>(texto.size()), texto.data());
  std::abort();
}

const actualizador::VersionSemantica& actual() {
  static const auto v = *actualizador::leer_version("0.6.2");
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view cuerpo(reinterpret_cast<const char*>(datos), largo);
  const auto lanzamiento = actualizador::leer_lanzamiento(200, cuerpo, actual(), "linux-x86_64");
  if (!lanzamiento || !*lanzamiento) return 0;
  // The scheme in any letter case, as URLs have it.
  std::string esquema = (*lanzamiento)->direccion.substr(0, 8);
  for (char& c : esquema) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (esquema != "https://") fallar("a download address that is not https", cuerpo);

  // Compact JSON, as the bridge answers.
  const std::string respuesta = descripcion_de_actualizacion("0.6.2", **lanzamiento)
                                    .dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace);
  const auto leida = analizar_json_ordenado(respuesta);
  if (!leida) fallar("the page's reply is not JSON", respuesta);
  if ((*leida)["rawJson"] != (*lanzamiento)->json) fallar("the release does not reach the page as sent", respuesta);
  return 0;
}
