// The hashes and the signature check against published answers (FIPS 180-2, RFC 7693, RFC 8032): the same
// libgcrypt calls on every system, linked statically on Windows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "plataforma/comun/cripto.hpp"

namespace brevantix {
namespace {

// The caller must supply 2 * N digits. Each pair becomes one byte, so "d75a" starts the array with
// 0xd7 and 0x5a; digits past the last pair are ignored.
template <std::size_t N>
std::array<std::uint8_t, N> de_hexadecimal(std::string_view hex) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return bytes;
}

TEST(Cripto, ResumenesConocidos) {
  EXPECT_EQ(cripto::en_hexadecimal(cripto::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(cripto::en_hexadecimal(cripto::blake2b_512("abc")),
            "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
            "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923");
}

TEST(Cripto, FirmasEd25519ConocidasYAlteradas) {
  struct Caso {
    std::string clave, mensaje, firma;
  };
  // The first case signs the empty message, the second the single byte 0x72.
  const Caso casos[] = {
      {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
      {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "\x72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
  };
  // Each signature is tried as given, then with a longer message, then altered itself, so a check
  // that ignored either input would fail here.
  for (const auto& c : casos) {
    const auto clave = de_hexadecimal<32>(c.clave);
    auto firma = de_hexadecimal<64>(c.firma);
    EXPECT_TRUE(cripto::firma_ed25519_valida(firma, c.mensaje, clave)) << c.firma;
    EXPECT_FALSE(cripto::firma_ed25519_valida(firma, c.mensaje + "x", clave)) << c.firma;
    // Flips the lowest bit of the last byte, 0x0b to 0x0a in the first case. The change stays in
    // this round's copy.
    firma[63] ^= 0x01;
    EXPECT_FALSE(cripto::firma_ed25519_valida(firma, c.mensaje, clave)) << c.firma;
  }
  const auto clave = de_hexadecimal<32>(casos[0].clave);
  const auto firma = de_hexadecimal<64>(casos[0].firma);
  // A message one byte over the maximum has to come back as a plain false, with a key and a
  // signature of the right size.
  EXPECT_FALSE(cripto::firma_ed25519_valida(firma, std::string(cripto::mensaje_ed25519_maximo + 1, 'x'), clave));
}

}  // namespace
}  // namespace brevantix
