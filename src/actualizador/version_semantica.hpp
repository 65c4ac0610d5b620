#pragma once
// Semantic versions (semver.org 2.0.0): reading and precedence.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::actualizador {

struct VersionSemantica {
  std::uint64_t mayor = 0;
  std::uint64_t menor = 0;
  std::uint64_t parche = 0;
  std::vector<std::string> previa;       // pre-release identifiers
  std::vector<std::string> compilacion;  // build metadata; no part of precedence
};

// Strict 2.0.0 grammar. One leading "v" is tolerated, as update servers often publish tags that way.
Resultado<VersionSemantica> leer_version(std::string_view texto);

// Precedence: numbers, then a release above its pre-releases, then identifier by identifier.
std::strong_ordering precedencia(const VersionSemantica& a, const VersionSemantica& b);

}  // namespace brevantix::actualizador
