#include "plataforma/linux/certificado_local.hpp"

#include <curl/curl.h>

#include <algorithm>

namespace brevantix::linux_gtk {
namespace {

std::optional<std::string> host_de(const std::string& direccion) {
  CURLU* u = curl_url();
  std::optional<std::string> resultado;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, direccion.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    resultado = host;
  }
  curl_free(host);
  curl_url_cleanup(u);
  return resultado;
}

}  // namespace

CertificadoLocal::CertificadoLocal(std::string ruta, std::vector<std::string> hosts)
    : ruta_(std::move(ruta)), hosts_(std::move(hosts)) {}

std::optional<std::string> CertificadoLocal::para(const std::string& direccion) const {
  if (ruta_.empty()) return std::nullopt;
  const auto host = host_de(direccion);
  if (!host || std::ranges::find(hosts_, *host) == hosts_.end()) return std::nullopt;
  return ruta_;
}

}  // namespace brevantix::linux_gtk
