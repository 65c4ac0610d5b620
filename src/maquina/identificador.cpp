#include "maquina/identificador.hpp"

#include <cstdio>

#include "plataforma/comun/cripto.hpp"
#include "plataforma/comun/texto.hpp"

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
  return cripto::en_hexadecimal(cripto::sha256(*entrada));
}

}  // namespace brevantix
