#include "plataforma/shell/puente/trama.hpp"

namespace brevantix {

std::optional<PeticionDePagina> partir_peticion(std::string_view texto) {
  const auto salto = texto.find('\n');
  if (salto == std::string_view::npos || salto + 1 >= texto.size() || texto[salto + 1] != '"') return std::nullopt;
  // The name is a JSON string literal: it ends at the first quote that no backslash escapes.
  std::size_t fin = salto + 2;
  while (fin < texto.size() && texto[fin] != '"') fin += texto[fin] == '\\' ? 2 : 1;
  if (fin >= texto.size()) return std::nullopt;
  auto documento = analizar_json(texto.substr(salto + 1, fin - salto));
  if (!documento) return std::nullopt;
  auto nombre = leer_texto(documento->valor());
  if (!nombre) return std::nullopt;
  return PeticionDePagina{std::move(*nombre), std::string(texto.substr(fin + 1)), std::string(texto.substr(0, salto))};
}

std::optional<std::vector<std::uint8_t>> bytes_de_texto_binario(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes.push_back(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // U+0080 to U+00FF
      bytes.push_back(static_cast<std::uint8_t>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace brevantix
