#pragma once
// Failures are values: every operation that can fail gives its result or the exact text of the failure.

#include <expected>
#include <string>

namespace brevantix {

template <class T>
using Resultado = std::expected<T, std::string>;

using Hecho = Resultado<void>;

inline std::unexpected<std::string> fallo(std::string texto) { return std::unexpected(std::move(texto)); }

}  // namespace brevantix
