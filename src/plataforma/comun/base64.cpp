/*
 * Encodes and strictly decodes Base64 through libgpg-error's coder, using a memory stream to
 * collect the encoded text. Decoding accepts a text only if encoding the result gives it back.
 */
#include "plataforma/comun/base64.hpp"

#include <gpg-error.h>

#include <algorithm>
#include <cstdlib>

namespace brevantix {

std::string a_base64(std::string_view bytes) {
  gpgrt_stream_t memoria = gpgrt_fopenmem(0, "w+b");
  if (!memoria) return {};
  gpgrt_b64state_t estado = gpgrt_b64enc_start(memoria, nullptr);
  const bool bien = estado && gpgrt_b64enc_write(estado, bytes.data(), bytes.size()) == 0 &&
                    gpgrt_b64enc_finish(estado) == 0;
  void* datos = nullptr;
  std::size_t longitud = 0;
  // Closing hands over the stream's buffer, which must be released with gpgrt_free; it happens
  // even after a failed encoding.
  if (gpgrt_fclose_snatch(memoria, &datos, &longitud) != 0 || !bien) {
    gpgrt_free(datos);
    return {};
  }
  std::string r(static_cast<const char*>(datos), longitud);
  gpgrt_free(datos);
  std::erase(r, '\n');  // the coder breaks lines as PEM does
  return r;
}

std::optional<std::string> de_base64_estricto(std::string_view texto) {
  if (texto.empty()) return std::string();
  std::string bytes(texto);
  std::size_t longitud = 0;
  gpgrt_b64state_t estado = gpgrt_b64dec_start(nullptr);
  if (!estado) return std::nullopt;
  const bool bien = gpgrt_b64dec_proc(estado, bytes.data(), bytes.size(), &longitud) == 0;
  // The finish call comes first in the test so that it ends the state even when decoding failed.
  if (gpgrt_b64dec_finish(estado) != 0 || !bien) return std::nullopt;
  bytes.resize(longitud);
  // The coder skips what it does not expect; only the canonical text is accepted.
  if (a_base64(bytes) != texto) return std::nullopt;
  return bytes;
}

}  // namespace brevantix
