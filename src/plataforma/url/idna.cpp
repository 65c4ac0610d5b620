#include "plataforma/url/idna.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <memory>

#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {

namespace {

struct CerrarIdna {
  void operator()(UIDNA* p) const { uidna_close(p); }
};

// ICU's UTS #46 instance is immutable once opened and safe to share between threads.
const UIDNA* uts46() {
  static const std::unique_ptr<UIDNA, CerrarIdna> instancia = [] {
    UErrorCode error = U_ZERO_ERROR;
    UIDNA* p = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &error);
    return std::unique_ptr<UIDNA, CerrarIdna>(U_SUCCESS(error) ? p : nullptr);
  }();
  return instancia.get();
}

// Errors of the checks our settings leave off: CheckHyphens and VerifyDnsLength.
constexpr std::uint32_t errores_ignorados = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                            UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                            UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

std::optional<std::string> dominio_a_ascii(std::string_view dominio) {
  if (std::all_of(dominio.begin(), dominio.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string salida(dominio);
    for (char& c : salida) c = minuscula(c);
    if (salida.empty()) return std::nullopt;
    return salida;
  }
  const UIDNA* idna = uts46();
  if (idna == nullptr || dominio.size() > 0x7FFFFFF) return std::nullopt;

  std::array<char, 256> corto{};
  std::string largo;
  char* destino = corto.data();
  int32_t capacidad = static_cast<int32_t>(corto.size());
  for (;;) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = uidna_nameToASCII_UTF8(idna, dominio.data(), static_cast<int32_t>(dominio.size()), destino,
                                             capacidad, &info, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR && destino == corto.data()) {
      largo.resize(static_cast<std::size_t>(n));
      destino = largo.data();
      capacidad = n;
      continue;
    }
    if (U_FAILURE(error) || (info.errors & ~errores_ignorados) != 0 || n == 0) return std::nullopt;
    return std::string(destino, static_cast<std::size_t>(n));
  }
}

}  // namespace brevantix::url_detalle
