#pragma once
// Opening a warm connection to an origin, TLS session included, so that the next request there finds it
// ready. On HTTP/2 nothing is sent but the connection's own preface: the transfer is ended just before its
// request would go out, and libcurl keeps a multiplexed connection after that. libcurl keeps an HTTP/1.1
// connection only after an exchange, so there it asks "OPTIONS *", HTTP's own no-op for the server as a
// whole: no token, no body, no header but Host, never an effect.

#include <curl/curl.h>

#include <memory>
#include <string>

#include "plataforma/comun/resultado.hpp"

namespace brevantix::linux_gtk {

class Calentamiento {
 public:
  // `origen`: "https://host:port". Every option set but the TLS trust and the connection cache, which are
  // the caller's, as for a request to that origin.
  static Resultado<std::unique_ptr<Calentamiento>> preparar(const std::string& origen);
  ~Calentamiento();
  Calentamiento(const Calentamiento&) = delete;
  Calentamiento& operator=(const Calentamiento&) = delete;

  CURL* curl() const { return curl_; }

 private:
  Calentamiento(CURL* curl, std::string origen) : curl_(curl), origen_(std::move(origen)) {}

  CURL* curl_;
  std::string origen_;  // libcurl reads the address from here
  curl_slist* cabeceras_ = nullptr;
  size_t leidos_ = 0;
};

}  // namespace brevantix::linux_gtk
