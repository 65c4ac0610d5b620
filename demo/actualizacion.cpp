#include "demo/actualizacion.hpp"

#include <openssl/evp.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "demo/hora.hpp"

namespace brevantix::demo {
namespace {

Resultado<std::string> leer(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return fallo("cannot read " + ruta.string());
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string base64(const std::string& bytes) {
  std::string r(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  r.resize(static_cast<std::size_t>(n));
  return r;
}

}  // namespace

Resultado<OfertaDeActualizacion> leer_oferta(const std::filesystem::path& carpeta, std::string version) {
  auto archivo = leer(carpeta / "brevantix");
  if (!archivo) return fallo(archivo.error());
  auto firma = leer(carpeta / "brevantix.minisig");
  if (!firma) return fallo(firma.error());
  return OfertaDeActualizacion{std::move(version), "Versión de demostración firmada con la clave de la demo.",
                               std::move(*archivo), base64(*firma)};
}

std::string json_de_la_oferta(const OfertaDeActualizacion& oferta, const std::string& plataforma, const std::string& url) {
  nlohmann::ordered_json j = {{"version", oferta.version},
                              {"notes", oferta.notas},
                              {"pub_date", hora_actual("%Y-%m-%dT%H:%M:%SZ", true)},
                              {"platforms", {{plataforma, {{"url", url}, {"signature", oferta.firma}}}}}};
  return j.dump();
}

}  // namespace brevantix::demo
