#include "plataforma/url/porcentaje.hpp"

namespace brevantix::url_detalle {

std::string decodificar_porcentaje(std::string_view texto) {
  std::string salida;
  salida.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '%' && i + 2 < texto.size() && es_hex(texto[i + 1]) && es_hex(texto[i + 2])) {
      salida.push_back(static_cast<char>(valor_hex(texto[i + 1]) * 16 + valor_hex(texto[i + 2])));
      i += 2;
    } else {
      salida.push_back(texto[i]);
    }
  }
  return salida;
}

namespace {

// Walks the bytes as the UTF-8 decoder does; `emitir(inicio, fin)` gets each well-formed sequence and
// `reemplazo()` each ill-formed one. Returns false at the first ill-formed one when `parar` is set.
template <class Emitir, class Reemplazo>
bool recorrer_utf8(std::string_view t, Emitir emitir, Reemplazo reemplazo, bool parar) {
  std::size_t i = 0;
  while (i < t.size()) {
    const auto b = static_cast<unsigned char>(t[i]);
    std::size_t faltan = 0;
    unsigned char bajo = 0x80, alto = 0xBF;
    if (b < 0x80) {
      emitir(i, i + 1);
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      faltan = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      faltan = 2;
      if (b == 0xE0) bajo = 0xA0;
      if (b == 0xED) alto = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      faltan = 3;
      if (b == 0xF0) bajo = 0x90;
      if (b == 0xF4) alto = 0x8F;
    } else {
      if (parar) return false;
      reemplazo();
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool bien = true;
    for (std::size_t k = 0; k < faltan; ++k, ++j) {
      if (j >= t.size()) {
        bien = false;
        break;
      }
      const auto c = static_cast<unsigned char>(t[j]);
      if (c < bajo || c > alto) {
        bien = false;
        break;
      }
      bajo = 0x80;
      alto = 0xBF;
    }
    if (bien) {
      emitir(i, j);
    } else {
      // The bytes read so far are one ill-formed sequence; the byte that broke it starts afresh.
      if (parar) return false;
      reemplazo();
    }
    i = j;
  }
  return true;
}

}  // namespace

bool es_utf8_valido(std::string_view texto) {
  return recorrer_utf8(texto, [](std::size_t, std::size_t) {}, [] {}, true);
}

std::string utf8_con_reemplazo(std::string_view texto) {
  std::string salida;
  salida.reserve(texto.size() + 8);
  recorrer_utf8(
      texto, [&](std::size_t a, std::size_t b) { salida.append(texto.substr(a, b - a)); },
      [&] { salida.append("\xEF\xBF\xBD"); }, false);
  return salida;
}

}  // namespace brevantix::url_detalle
