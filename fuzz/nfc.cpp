// Arbitrary text through NFC and NFD, checked against the invariants every normalization form keeps:
// NFC is idempotent, NFC(NFD(x)) = NFC(x), NFD(NFC(x)) = NFD(x), and NFC(x) reads as NFC. The bytes are
// read as UTF-32 (4 bytes a code point, folded into the scalar values) so that combining sequences and
// Hangul jamo turn up often; UTF-8 conversion is checked on the way.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plataforma/unicode/normalizacion.hpp"
#include "plataforma/unicode/utf.hpp"

namespace {

using brevantix::unicode::es_nfc;
using brevantix::unicode::nfc;
using brevantix::unicode::nfd;

[[noreturn]] void fallar(const char* que, std::u32string_view x) {
  std::fprintf(stderr, "%s:", que);
  for (char32_t c : x) std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

// Most draws land near the combining marks, jamo and precomposed letters; the rest anywhere.
char32_t escalar(std::uint32_t v) {
  static constexpr char32_t zonas[] = {0x0041, 0x00C0, 0x0300, 0x0590, 0x0900, 0x0F00, 0x1100, 0x1E00, 0xAC00, 0x1D15E};
  char32_t c = (v & 0x80000000u) ? zonas[(v >> 8) % std::size(zonas)] + (v & 0xFF) : v % 0x110000;
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  std::u32string x;
  for (std::size_t i = 0; i + 4 <= largo; i += 4) {
    std::uint32_t v;
    std::memcpy(&v, datos + i, 4);
    x.push_back(escalar(v));
  }
  const std::u32string c = nfc(x);
  const std::u32string d = nfd(x);
  if (nfc(c) != c) fallar("NFC is not idempotent", x);
  if (nfc(d) != c) fallar("NFC(NFD(x)) differs from NFC(x)", x);
  if (nfd(c) != d) fallar("NFD(NFC(x)) differs from NFD(x)", x);
  if (nfd(d) != d) fallar("NFD is not idempotent", x);
  if (!es_nfc(c)) fallar("NFC(x) does not read as NFC", x);
  if (brevantix::unicode::utf8_a_escalares(brevantix::unicode::escalares_a_utf8(x)) != x) fallar("UTF-8 round trip", x);
  return 0;
}
