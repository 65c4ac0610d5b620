#include "plataforma/unicode/uts46.hpp"

#include <algorithm>
#include <vector>

#include "plataforma/unicode/normalizacion.hpp"
#include "plataforma/unicode/propiedades.hpp"
#include "plataforma/unicode/punycode.hpp"
#include "plataforma/unicode/tablas.hpp"
#include "plataforma/unicode/utf.hpp"

namespace brevantix::unicode {
namespace {

enum Estado : std::uint32_t { valido = 0, mapeado = 1, ignorado = 2, prohibido = 3 };

constexpr char32_t zwnj = 0x200C, zwj = 0x200D;
constexpr std::uint8_t clase_virama = 9;

Estado estado(char32_t c) { return static_cast<Estado>(tablas::idna[c] & 3); }

bool es_ascii(std::u32string_view s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
}

bool empieza_con_xn(std::u32string_view s) { return s.size() >= 4 && s.substr(0, 4) == U"xn--"; }

std::string a_ascii(std::u32string_view s) {
  std::string salida;
  for (char32_t c : s) salida.push_back(static_cast<char>(c));
  return salida;
}

std::vector<std::u32string_view> partir(std::u32string_view s) {
  std::vector<std::u32string_view> etiquetas;
  for (;;) {
    const auto punto = s.find(U'.');
    etiquetas.push_back(s.substr(0, punto));
    if (punto == std::u32string_view::npos) return etiquetas;
    s.remove_prefix(punto + 1);
  }
}

bool es_rtl(ClaseBidi b) { return b == ClaseBidi::R || b == ClaseBidi::AL || b == ClaseBidi::AN; }

// ZWNJ and ZWJ only after a virama, or ZWNJ between joining letters (RFC 5892, appendix A.1 and A.2).
bool uniones_validas(std::u32string_view e) {
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i] != zwnj && e[i] != zwj) continue;
    if (i > 0 && clase_combinatoria(e[i - 1]) == clase_virama) continue;
    if (e[i] == zwj) return false;
    std::size_t a = i;
    while (a > 0 && tipo_de_union(e[a - 1]) == TipoDeUnion::T) --a;
    if (a == 0) return false;
    const auto izquierda = tipo_de_union(e[a - 1]);
    if (izquierda != TipoDeUnion::L && izquierda != TipoDeUnion::D) return false;
    std::size_t b = i + 1;
    while (b < e.size() && tipo_de_union(e[b]) == TipoDeUnion::T) ++b;
    if (b == e.size()) return false;
    const auto derecha = tipo_de_union(e[b]);
    if (derecha != TipoDeUnion::R && derecha != TipoDeUnion::D) return false;
  }
  return true;
}

// The six conditions of RFC 5893, section 2.
bool bidi_valida(std::u32string_view e) {
  using B = ClaseBidi;
  const B primera = clase_bidi(e[0]);
  std::size_t fin = e.size();
  while (fin > 0 && clase_bidi(e[fin - 1]) == B::NSM) --fin;
  if (primera == B::R || primera == B::AL) {
    bool en = false, an = false;
    for (char32_t c : e) {
      switch (clase_bidi(c)) {
        case B::R: case B::AL: case B::ES: case B::CS: case B::ET: case B::ON: case B::BN: case B::NSM: break;
        case B::EN: en = true; break;
        case B::AN: an = true; break;
        default: return false;
      }
    }
    if (en && an) return false;
    if (fin == 0) return false;
    const B ultima = clase_bidi(e[fin - 1]);
    return ultima == B::R || ultima == B::AL || ultima == B::EN || ultima == B::AN;
  }
  if (primera != B::L) return false;
  for (char32_t c : e) {
    switch (clase_bidi(c)) {
      case B::L: case B::EN: case B::ES: case B::CS: case B::ET: case B::ON: case B::BN: case B::NSM: break;
      default: return false;
    }
  }
  if (fin == 0) return false;
  const B ultima = clase_bidi(e[fin - 1]);
  return ultima == B::L || ultima == B::EN;
}

bool etiqueta_valida(std::u32string_view e, bool dominio_bidi) {
  if (e.empty()) return true;
  if (!es_nfc(e)) return false;
  // Without CheckHyphens a label that still reads "xn--" after decoding is refused.
  if (empieza_con_xn(e)) return false;
  if (e.find(U'.') != std::u32string_view::npos) return false;
  if (es_marca(e[0])) return false;
  for (char32_t c : e) {
    if (estado(c) != valido) return false;
  }
  if (!uniones_validas(e)) return false;
  return !dominio_bidi || bidi_valida(e);
}

}  // namespace

std::optional<std::string> dominio_a_ascii(std::string_view dominio) {
  // 1. Map; a disallowed code point is an error, so there is no point going on.
  std::u32string mapeada;
  mapeada.reserve(dominio.size());
  for (std::size_t i = 0; i < dominio.size();) {
    const char32_t c = leer_utf8(dominio, i);
    if (c == mal_formado) return std::nullopt;
    const std::uint32_t m = tablas::idna[c];
    switch (static_cast<Estado>(m & 3)) {
      case valido: mapeada.push_back(c); break;
      case mapeado: mapeada.append(tablas::secuencias + (m >> 8), (m >> 2) & 0x3F); break;
      case ignorado: break;
      case prohibido: return std::nullopt;
    }
  }
  // 2. Normalize, 3. break into labels, 4. convert and validate.
  const std::u32string normalizada = nfc(mapeada);
  const auto partes = partir(normalizada);
  std::vector<std::u32string> etiquetas;
  etiquetas.reserve(partes.size());
  for (const auto parte : partes) {
    if (!empieza_con_xn(parte)) {
      etiquetas.emplace_back(parte);
      continue;
    }
    if (!es_ascii(parte)) return std::nullopt;
    auto decodificada = punycode_decodificar(a_ascii(parte.substr(4)));
    if (!decodificada || decodificada->empty() || es_ascii(*decodificada)) return std::nullopt;
    etiquetas.push_back(std::move(*decodificada));
  }
  // A domain is a bidi domain when any label holds a right-to-left character.
  const bool dominio_bidi = std::any_of(etiquetas.begin(), etiquetas.end(), [](const std::u32string& e) {
    return std::any_of(e.begin(), e.end(), [](char32_t c) { return es_rtl(clase_bidi(c)); });
  });
  for (std::size_t i = 0; i < etiquetas.size(); ++i) {
    // Decoded labels are checked as nontransitional, like every other label here.
    if (!etiqueta_valida(etiquetas[i], dominio_bidi)) return std::nullopt;
  }
  std::string salida;
  for (std::size_t i = 0; i < etiquetas.size(); ++i) {
    if (i > 0) salida.push_back('.');
    if (es_ascii(etiquetas[i])) {
      salida += a_ascii(etiquetas[i]);
      continue;
    }
    const auto codigo = punycode_codificar(etiquetas[i]);
    if (!codigo) return std::nullopt;
    salida += "xn--";
    salida += *codigo;
  }
  return salida;
}

}  // namespace brevantix::unicode
