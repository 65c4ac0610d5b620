#pragma once
// The machine identifier: a digest of the installation's identifier and the first real hardware address,
// so that neither fact itself leaves the program. Computed afresh on every call.

#include <optional>
#include <string>

#include "plataforma/servicios/sistema.hpp"

namespace brevantix {

// "brevantix|" + identifier + "|" + address, both in their normal form; none when both are missing.
std::optional<std::string> entrada_del_identificador(Sistema& sistema);

// 64 lower-case hexadecimal digits of the SHA-256 digest of that text, or empty when it is none.
std::string id_del_equipo(Sistema& sistema);

}  // namespace brevantix
