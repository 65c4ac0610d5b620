// Arbitrary bytes through the semantic-version reader, two versions per input (split at the first 0x00):
// precedence must be an order — reflexive, antisymmetric — and ignore build metadata.

#include <compare>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "actualizador/version_semantica.hpp"

namespace {

using namespace brevantix::actualizador;

std::strong_ordering invertir(std::strong_ordering o) { return 0 <=> o; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view todo(reinterpret_cast<const char*>(datos), largo);
  const auto corte = todo.find('\0');
  const auto a = leer_version(todo.substr(0, corte));
  const auto b = corte == std::string_view::npos ? a : leer_version(todo.substr(corte + 1));
  if (a) {
    if (precedencia(*a, *a) != std::strong_ordering::equal) std::abort();
    VersionSemantica sin_metadatos = *a;
    sin_metadatos.compilacion.clear();
    if (precedencia(*a, sin_metadatos) != std::strong_ordering::equal) std::abort();
  }
  if (a && b && precedencia(*a, *b) != invertir(precedencia(*b, *a))) std::abort();
  return 0;
}
