/*
 * Fills an address template and tests an address for its https scheme. The filler walks the
 * template once from left to right: at each position it tries the placeholders, and where none
 * matches it copies one character. Values are encoded before the walk and inserted text is not
 * scanned again, so a value cannot bring in a placeholder of its own.
 */
#include "actualizador/direccion.hpp"

#include <array>
#include <utility>

#include "plataforma/comun/ascii.hpp"

namespace brevantix::actualizador {
namespace {

// Length of the brace `llave` at the start of `s`, written plainly or percent-encoded; 0 when absent.
std::size_t llave(std::string_view s, char llave, std::string_view codificada) {
  if (s.starts_with(llave)) return 1;
  if (s.size() >= 3 && igual_sin_mayusculas_ascii(s.substr(0, 3), codificada)) return 3;
  return 0;
}

// Length of "{{nombre}}" at the start of `s`, in either spelling; 0 when absent.
std::size_t marcador(std::string_view s, std::string_view nombre) {
  // Each brace is measured by itself, so the spellings may be mixed: "{%7Btarget}%7D" counts 1 + 3
  // + 6 + 1 + 3 = 14.
  std::size_t n = 0;
  for (int i = 0; i < 2; ++i) {
    const std::size_t l = llave(s.substr(n), '{', "%7b");
    if (l == 0) return 0;
    n += l;
  }
  if (!s.substr(n).starts_with(nombre)) return 0;
  n += nombre.size();
  for (int i = 0; i < 2; ++i) {
    const std::size_t l = llave(s.substr(n), '}', "%7d");
    if (l == 0) return 0;
    n += l;
  }
  return n;
}

std::string codificar(std::string_view valor) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string r;
  // The unsigned type keeps `c >> 4` within 0 to 15 for bytes above 0x7F: "é" in UTF-8 (C3 A9)
  // becomes "%C3%A9". A "/" becomes "%2F", so a value stays within one path segment.
  for (unsigned char c : valor) {
    const bool libre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (libre) {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 0xF];
    }
  }
  return r;
}

}  // namespace

std::string llenar_plantilla(std::string_view plantilla, std::string_view objetivo, std::string_view arquitectura,
                             std::string_view version) {
  const std::array<std::pair<std::string_view, std::string>, 3> valores = {{
      {"target", codificar(objetivo)},
      {"arch", codificar(arquitectura)},
      {"current_version", codificar(version)},
  }};
  std::string r;
  for (std::size_t i = 0; i < plantilla.size();) {
    bool hecho = false;
    for (const auto& [nombre, valor] : valores) {
      if (const std::size_t n = marcador(plantilla.substr(i), nombre)) {
        r += valor;
        i += n;
        hecho = true;
        break;
      }
    }
    if (!hecho) r += plantilla[i++];
  }
  return r;
}

bool es_https(std::string_view direccion) {
  return direccion.size() > 8 && igual_sin_mayusculas_ascii(direccion.substr(0, 8), "https://");
}

}  // namespace brevantix::actualizador
