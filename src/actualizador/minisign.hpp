#pragma once
// Minisign signatures checked with the program's crypto library. A public key file is an untrusted comment
// line and the Base64 of "Ed" + 8-byte key id + 32-byte Ed25519 key; a signature file is an untrusted comment, the Base64 of
// the algorithm ("Ed" signs the file itself, "ED" its BLAKE2b-512 hash) + key id + 64-byte signature, a
// trusted comment, and the Base64 of a global signature over that signature and the trusted comment.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::actualizador {

struct ClaveMinisign {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> clave{};
};

struct FirmaMinisign {
  bool prehash = false;  // "ED"
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 64> firma{};
  std::string comentario_confiable;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> firma_global{};
};

// Both take the Base64 text of the whole file, as the build setting and the release JSON carry them.
Resultado<ClaveMinisign> leer_clave_minisign(std::string_view base64_del_archivo);
Resultado<FirmaMinisign> leer_firma_minisign(std::string_view base64_del_archivo);

// Succeeds only when `datos` were signed by `clave` and the trusted comment is the signer's.
Hecho verificar_minisign(const ClaveMinisign& clave, const FirmaMinisign& firma, std::string_view datos);

// What an update is checked with: the configured key text (empty: none) and the release's signature text,
// read and matched by key id before anything is downloaded. Every refusal is a sentence for the panel.
struct Verificacion {
  ClaveMinisign clave;
  FirmaMinisign firma;
};
Resultado<Verificacion> preparar_verificacion(std::string_view clave_configurada, std::string_view firma);

}  // namespace brevantix::actualizador
