#include "maquina/identificador.hpp"

#include <sodium.h>

#include <cstdio>

#include "plataforma/texto.hpp"

namespace brevantix {
namespace {

std::string direccion_en_texto(const std::array<std::uint8_t, 6>& bytes) {
  char texto[18];
  std::snprintf(texto, sizeof texto, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3],
                bytes[4], bytes[5]);
  return texto;
}

}  // namespace

std::optional<std::string> entrada_del_identificador(Sistema& sistema) {
  std::string guid;
  if (auto leido = sistema.guid_de_la_maquina()) guid = recortar_espacios(*leido);
  std::string direccion;
  if (auto bytes = sistema.primera_direccion_fisica()) direccion = direccion_en_texto(*bytes);
  if (guid.empty() && direccion.empty()) return std::nullopt;
  return "brevantix|" + a_minusculas(guid) + "|" + direccion;
}

std::string id_del_equipo(Sistema& sistema) {
  const auto entrada = entrada_del_identificador(sistema);
  if (!entrada) return {};
  unsigned char resumen[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(resumen, reinterpret_cast<const unsigned char*>(entrada->data()), entrada->size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, resumen, sizeof resumen);
  return hex;
}

}  // namespace brevantix
