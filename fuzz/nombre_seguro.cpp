// Arbitrary bytes as the file name a page proposes for Downloads. A name that is accepted is one file in
// that folder: UTF-8, no path separator, no control character, a csv or pdf extension, and numbering keeps
// it so.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "descargas/nombre_seguro.hpp"

namespace {

[[noreturn]] void fallar(const char* que, std::string_view propuesto, std::string_view nombre) {
  std::fprintf(stderr, "%s\n  proposed: <%.*s>\n  name:     <%.*s>\n", que, static_cast<int>(propuesto.size()),
               propuesto.data(), static_cast<int>(nombre.size()), nombre.data());
  std::abort();
}

bool es_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    if ((c == 0xE0 && static_cast<unsigned char>(s[i + 1]) < 0xA0) || (c == 0xED && static_cast<unsigned char>(s[i + 1]) > 0x9F) ||
        (c == 0xF0 && static_cast<unsigned char>(s[i + 1]) < 0x90) || (c == 0xF4 && static_cast<unsigned char>(s[i + 1]) > 0x8F)) {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view propuesto(reinterpret_cast<const char*>(datos), largo);
  const auto seguro = brevantix::nombre_seguro(propuesto);
  if (!seguro) return 0;
  if (seguro->tallo.empty()) fallar("empty stem", propuesto, "");
  if (seguro->extension != "csv" && seguro->extension != "pdf") fallar("extension", propuesto, seguro->extension);
  for (int n : {1, 2, 999}) {
    const std::string nombre = brevantix::nombre_numerado(*seguro, n);
    if (!es_utf8(nombre)) fallar("not UTF-8", propuesto, nombre);
    if (nombre == "." || nombre == "..") fallar("a directory entry", propuesto, nombre);
    for (unsigned char c : nombre) {
      if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) fallar("separator or control character", propuesto, nombre);
    }
  }
  return 0;
}
