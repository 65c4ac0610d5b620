#include "plataforma/comun/barrera.hpp"

#include <cstdio>

namespace brevantix {

std::string texto_de_la_excepcion_en_curso() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    try {
      return e.what();
    } catch (...) {
    }
  } catch (...) {
  }
  return "unknown exception";
}

void anotar_excepcion_en_curso(std::string_view donde) noexcept {
  const std::string texto = texto_de_la_excepcion_en_curso();
  // One write, so that lines from several threads do not interleave.
  std::fprintf(stderr, "brevantix: exception in %.*s: %s\n", static_cast<int>(donde.size()), donde.data(),
               texto.c_str());
}

}  // namespace brevantix
