#include "plataforma/linux/calentamiento_curl.hpp"

#include <openssl/ssl.h>

#include <chrono>
#include <cstring>

namespace brevantix::linux_gtk {
namespace {

// Long enough for a slow handshake; the connection is of no use to a press before it is up anyway.
constexpr long limite_ms = 5000;

// Called once connected, TLS done, before the request goes out: on HTTP/2 the connection is all we wanted.
int antes_de_pedir(void* datos, char*, char*, int, int) {
  CURL* curl = static_cast<CURL*>(datos);
  curl_tlssessioninfo* tls = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_TLS_SSL_PTR, &tls) != CURLE_OK || !tls || tls->backend != CURLSSLBACKEND_OPENSSL ||
      !tls->internals) {
    return CURL_PREREQFUNC_OK;
  }
  const unsigned char* protocolo = nullptr;
  unsigned int largo = 0;
  SSL_get0_alpn_selected(static_cast<SSL*>(tls->internals), &protocolo, &largo);
  if (largo == 2 && std::memcmp(protocolo, "h2", 2) == 0) return CURL_PREREQFUNC_ABORT;
  return CURL_PREREQFUNC_OK;
}

// Whatever the server says to the no-op is of no interest: read and dropped, a little of it at most.
size_t descartar(char*, size_t tamano, size_t cantidad, void* datos) {
  auto* leidos = static_cast<size_t*>(datos);
  *leidos += tamano * cantidad;
  return *leidos > 64 * 1024 ? 0 : tamano * cantidad;
}

}  // namespace

Calentamiento::~Calentamiento() {
  curl_easy_cleanup(curl_);
  curl_slist_free_all(cabeceras_);
}

Resultado<std::unique_ptr<Calentamiento>> Calentamiento::preparar(const std::string& origen) {
  CURL* curl = curl_easy_init();
  if (!curl) return fallo("could not create a libcurl handle");
  std::unique_ptr<Calentamiento> c(new Calentamiento(curl, origen));
  // libcurl's own "Accept: */*" removed: the request line and Host alone.
  c->cabeceras_ = curl_slist_append(nullptr, "Accept:");
  if (!c->cabeceras_) return fallo("could not build the request headers");
  curl_easy_setopt(curl, CURLOPT_URL, c->origen_.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "OPTIONS");
  curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, "*");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, c->cabeceras_);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limite_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, antes_de_pedir);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, curl);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descartar);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &c->leidos_);
  return c;
}

}  // namespace brevantix::linux_gtk
