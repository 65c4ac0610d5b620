#pragma once
// The hashes and the signature check the program needs, over libgcrypt (the same library on every system).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::cripto {

using Sha256 = std::array<std::uint8_t, 32>;
using Blake2b512 = std::array<std::uint8_t, 64>;

Sha256 sha256(std::string_view datos);
Blake2b512 blake2b_512(std::string_view datos);

// libgcrypt carries a message to sign or check in S-expression data whose lengths it keeps in 16 bits, and
// adds to it when checking:
// a longer message cannot be checked (the library aborts on it), so it is refused before.
inline constexpr std::size_t mensaje_ed25519_maximo = 32 * 1024;

// True only when `firma` (R then S) is a valid Ed25519 signature of `mensaje` under `clave_publica`; false for a message
// over `mensaje_ed25519_maximo`.
bool firma_ed25519_valida(std::span<const std::uint8_t, 64> firma, std::string_view mensaje,
                          std::span<const std::uint8_t, 32> clave_publica);

// Lower-case hexadecimal of `bytes`.
std::string en_hexadecimal(std::span<const std::uint8_t> bytes);

}  // namespace brevantix::cripto
