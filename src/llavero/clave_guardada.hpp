#pragma once
// The saved sign-in record and its stored form.

#include <optional>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

struct ClaveGuardada {
  std::string email;
  std::string clave;
  bool operator==(const ClaveGuardada&) const = default;
};

// Compact JSON, `email` then `clave`, non-ASCII written as itself. Fails only on text that is not UTF-8,
// with the JSON writer's description. The caller wipes the text once stored.
Resultado<std::string> forma_guardada(const ClaveGuardada& clave);

// Reads a stored form back: the object in any member order (other members ignored, duplicates refused) or
// an array of exactly two strings. Nothing for any other text.
std::optional<ClaveGuardada> leer_forma_guardada(std::string_view texto);

}  // namespace brevantix
