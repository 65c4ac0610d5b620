/*
 * Wraps libgcrypt's hashing and Ed25519 verification. Both paths set the library up first, and
 * hashes go straight into a fixed array. A signature check turns key, signature and message into
 * S-expressions, and failing to build one counts as an invalid signature.
 */
#include "plataforma/comun/cripto.hpp"

#include <gcrypt.h>

#include <memory>

namespace brevantix::cripto {
namespace {

// libgcrypt must be set up once before its first use; a function-local static makes that once, on any thread.
void iniciar() {
  static const bool listo = [] {
    gcry_check_version(GCRYPT_VERSION);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);  // nothing secret passes through it: only hashes and public keys
    // This call ends the set-up, so the options must be set before it.
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)listo;
}

struct LiberarSexp {
  void operator()(gcry_sexp_t s) const { gcry_sexp_release(s); }
};
using Sexp = std::unique_ptr<gcry_sexp, LiberarSexp>;

Sexp construir(const char* formato, auto... valores) {
  gcry_sexp_t s = nullptr;
  if (gcry_sexp_build(&s, nullptr, formato, valores...) != 0) return nullptr;
  return Sexp(s);
}

// N must equal the digest length of `algoritmo`, since libgcrypt writes the whole digest into r:
// 32 bytes for SHA-256, 64 for BLAKE2b-512.
template <std::size_t N>
std::array<std::uint8_t, N> resumen(int algoritmo, std::string_view datos) {
  iniciar();
  std::array<std::uint8_t, N> r{};
  gcry_md_hash_buffer(algoritmo, r.data(), datos.data(), datos.size());
  return r;
}

}  // namespace

Sha256 sha256(std::string_view datos) { return resumen<32>(GCRY_MD_SHA256, datos); }

Blake2b512 blake2b_512(std::string_view datos) { return resumen<64>(GCRY_MD_BLAKE2B_512, datos); }

bool firma_ed25519_valida(std::span<const std::uint8_t, 64> firma, std::string_view mensaje,
                          std::span<const std::uint8_t, 32> clave_publica) {
  iniciar();
  if (mensaje.size() > mensaje_ed25519_maximo) return false;
  const auto clave = construir("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))", 32, clave_publica.data());
  // The 64 bytes of `firma` are split in halves, R at 0 to 31 and S at 32 to 63; each %b takes an
  // int length and then a pointer.
  const auto valor = construir("(sig-val (eddsa (r %b) (s %b)))", 32, firma.data(), 32, firma.data() + 32);
  const auto datos = construir("(data (flags eddsa) (hash-algo sha512) (value %b))",
                               static_cast<int>(mensaje.size()), mensaje.data());
  if (!clave || !valor || !datos) return false;
  return gcry_pk_verify(valor.get(), datos.get(), clave.get()) == 0;
}

std::string en_hexadecimal(std::span<const std::uint8_t> bytes) {
  static constexpr char digitos[] = "0123456789abcdef";
  std::string r;
  r.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // High half first: 0xAF gives "af".
    r.push_back(digitos[b >> 4]);
    r.push_back(digitos[b & 0xF]);
  }
  return r;
}

}  // namespace brevantix::cripto
