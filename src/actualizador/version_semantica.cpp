#include "actualizador/version_semantica.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace brevantix::actualizador {
namespace {

bool es_digito(char c) { return c >= '0' && c <= '9'; }
bool es_de_identificador(char c) {
  return es_digito(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool solo_digitos(std::string_view s) { return !s.empty() && std::ranges::all_of(s, es_digito); }

// A numeric part: digits, no leading zero, fits in 64 bits.
std::optional<std::uint64_t> numero(std::string_view s) {
  if (!solo_digitos(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t n = 0;
  const auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (error != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return n;
}

std::vector<std::string_view> partir(std::string_view s, char separador) {
  std::vector<std::string_view> partes;
  for (;;) {
    const auto p = s.find(separador);
    partes.push_back(s.substr(0, p));
    if (p == std::string_view::npos) return partes;
    s.remove_prefix(p + 1);
  }
}

// Dot-separated identifiers; pre-release numeric ones may not have leading zeros.
std::optional<std::vector<std::string>> identificadores(std::string_view s, bool de_previa) {
  std::vector<std::string> lista;
  for (auto id : partir(s, '.')) {
    if (id.empty() || !std::ranges::all_of(id, es_de_identificador)) return std::nullopt;
    // Numeric pre-release identifiers have no leading zero, but no size limit: they compare by length first.
    if (de_previa && solo_digitos(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
    lista.emplace_back(id);
  }
  return lista;
}

std::strong_ordering comparar_identificador(const std::string& a, const std::string& b) {
  const bool na = solo_digitos(a), nb = solo_digitos(b);
  if (na && nb) {
    // Without leading zeros, the longer number is the larger one.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

Resultado<VersionSemantica> leer_version(std::string_view texto) {
  auto invalida = [&] { return fallo("invalid semantic version: \"" + std::string(texto) + "\""); };
  std::string_view s = texto;
  if (s.starts_with('v')) s.remove_prefix(1);

  VersionSemantica v;
  if (const auto mas = s.find('+'); mas != std::string_view::npos) {
    auto c = identificadores(s.substr(mas + 1), false);
    if (!c) return invalida();
    v.compilacion = std::move(*c);
    s = s.substr(0, mas);
  }
  if (const auto guion = s.find('-'); guion != std::string_view::npos) {
    auto p = identificadores(s.substr(guion + 1), true);
    if (!p) return invalida();
    v.previa = std::move(*p);
    s = s.substr(0, guion);
  }
  const auto numeros = partir(s, '.');
  if (numeros.size() != 3) return invalida();
  const auto mayor = numero(numeros[0]), menor = numero(numeros[1]), parche = numero(numeros[2]);
  if (!mayor || !menor || !parche) return invalida();
  v.mayor = *mayor;
  v.menor = *menor;
  v.parche = *parche;
  return v;
}

std::strong_ordering precedencia(const VersionSemantica& a, const VersionSemantica& b) {
  if (auto c = a.mayor <=> b.mayor; c != 0) return c;
  if (auto c = a.menor <=> b.menor; c != 0) return c;
  if (auto c = a.parche <=> b.parche; c != 0) return c;
  // A release ranks above every pre-release of the same numbers.
  const bool ra = a.previa.empty(), rb = b.previa.empty();
  if (ra || rb) return ra == rb ? std::strong_ordering::equal : (ra ? std::strong_ordering::greater : std::strong_ordering::less);
  for (std::size_t i = 0; i < std::min(a.previa.size(), b.previa.size()); ++i) {
    if (auto c = comparar_identificador(a.previa[i], b.previa[i]); c != 0) return c;
  }
  return a.previa.size() <=> b.previa.size();
}

}  // namespace brevantix::actualizador
