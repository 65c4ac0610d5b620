#include "plataforma/linux/origen_curl.hpp"

#include <curl/curl.h>

#include "plataforma/comun/ascii.hpp"

namespace brevantix::linux_gtk {
namespace {

std::string en_minusculas(const char* texto) {
  std::string r(texto);
  for (char& c : r) c = minuscula_ascii(c);
  return r;
}

}  // namespace

std::optional<std::string> origen_https(const std::string& direccion) {
  CURLU* u = curl_url();
  if (!u) return std::nullopt;
  std::optional<std::string> origen;
  char* esquema = nullptr;
  char* host = nullptr;
  char* puerto = nullptr;
  if (curl_url_set(u, CURLUPART_URL, direccion.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &esquema, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_PORT, &puerto, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    if (en_minusculas(esquema) == "https") origen = "https://" + en_minusculas(host) + ":" + puerto;
  }
  curl_free(esquema);
  curl_free(host);
  curl_free(puerto);
  curl_url_cleanup(u);
  return origen;
}

}  // namespace brevantix::linux_gtk
