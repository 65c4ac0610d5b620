#include "plataforma/texto.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <vector>

namespace brevantix {

std::string utf8_con_reemplazos(std::string_view bytes) {
  UErrorCode error = U_ZERO_ERROR;
  int32_t largo = 0;
  const auto tamano = static_cast<int32_t>(bytes.size());
  u_strFromUTF8WithSub(nullptr, 0, &largo, bytes.data(), tamano, 0xFFFD, nullptr, &error);
  std::vector<UChar> utf16(static_cast<std::size_t>(largo) + 1);
  error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(utf16.data(), largo + 1, &largo, bytes.data(), tamano, 0xFFFD, nullptr, &error);
  if (U_FAILURE(error)) return {};
  int32_t largo8 = 0;
  error = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &largo8, utf16.data(), largo, &error);
  std::string salida(static_cast<std::size_t>(largo8), '\0');
  error = U_ZERO_ERROR;
  u_strToUTF8(salida.data(), largo8, &largo8, utf16.data(), largo, &error);
  if (U_FAILURE(error) && error != U_STRING_NOT_TERMINATED_WARNING) return {};
  return salida;
}

std::string_view recortar_espacios(std::string_view texto) {
  const auto* s = reinterpret_cast<const uint8_t*>(texto.data());
  const auto n = static_cast<int32_t>(texto.size());
  int32_t inicio = 0;
  while (inicio < n) {
    int32_t i = inicio;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    inicio = i;
  }
  int32_t fin = n;
  while (fin > inicio) {
    int32_t i = fin;
    UChar32 c;
    U8_PREV(s, 0, i, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    fin = i;
  }
  return texto.substr(static_cast<std::size_t>(inicio), static_cast<std::size_t>(fin - inicio));
}

namespace {

std::string mapear(std::string_view texto, icu::UnicodeString& (icu::UnicodeString::*mapa)(const icu::Locale&)) {
  auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())));
  std::string salida;
  (u.*mapa)(icu::Locale::getRoot()).toUTF8String(salida);
  return salida;
}

}  // namespace

std::string a_minusculas(std::string_view texto) { return mapear(texto, &icu::UnicodeString::toLower); }

std::string a_mayusculas(std::string_view texto) { return mapear(texto, &icu::UnicodeString::toUpper); }

std::size_t contar_escalares(std::string_view texto) {
  const auto* s = reinterpret_cast<const uint8_t*>(texto.data());
  const auto n = static_cast<int32_t>(texto.size());
  std::size_t cuenta = 0;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    ++cuenta;
  }
  return cuenta;
}

}  // namespace brevantix
