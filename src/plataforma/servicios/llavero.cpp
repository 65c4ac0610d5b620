#include "plataforma/servicios/llavero.hpp"

#include "plataforma/comun/borrado_seguro.hpp"

namespace brevantix {

FalloDelLlavero fallo_del_almacen(std::string_view detalle) {
  return {TipoDeFalloDelLlavero::almacen, "Platform secure storage failure: " + std::string(detalle)};
}

FalloDelLlavero fallo_sin_acceso(std::string_view detalle) {
  return {TipoDeFalloDelLlavero::sin_acceso, "Couldn't access platform secure storage: " + std::string(detalle)};
}

FalloDelLlavero fallo_sin_entrada() {
  return {TipoDeFalloDelLlavero::sin_entrada, "No matching entry found in secure storage"};
}

FalloDelLlavero fallo_datos_inservibles() {
  return {TipoDeFalloDelLlavero::datos_inservibles, "Credential is not valid UTF-8 text"};
}

FalloDelLlavero fallo_demasiado_largo() {
  return {TipoDeFalloDelLlavero::demasiado_largo, "Attribute 'password encoded as UTF-16' is longer than platform limit of " +
                                                      std::to_string(limite_del_secreto_en_bytes_utf16) + " chars"};
}

std::size_t bytes_en_utf16(std::string_view utf8) {
  std::size_t unidades = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte: counted with its lead
    unidades += c >= 0xF0 ? 2 : 1;     // four-byte sequences leave the basic plane: a surrogate pair
  }
  return unidades * 2;
}

ResultadoDelLlavero<void> EntradaDelLlavero::fijar(std::string_view secreto) {
  if (bytes_en_utf16(secreto) > limite_del_secreto_en_bytes_utf16) return std::unexpected(fallo_demasiado_largo());
  return escribir(secreto);
}

void borrar_en_memoria(std::string& texto) noexcept {
  texto.resize(texto.capacity());
  borrar_secreto(texto.data(), texto.size());
  texto.clear();
}

}  // namespace brevantix
