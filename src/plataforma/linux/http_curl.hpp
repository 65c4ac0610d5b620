#pragma once
// The HTTPS client on libcurl: one multi handle driven by its own thread, so that a request never waits for
// another nor holds a caller; each request is its own easy handle on its own connection and TLS handshake,
// https only (redirects included), no user agent, the given headers only. The trusted CA certificates are
// read once and shared, since reading the system bundle costs more than the whole handshake.

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/linux/certificado_local.hpp"
#include "plataforma/servicios/http.hpp"

namespace brevantix::linux_gtk {

class Transferencia;

class HttpCurl : public Http {
 public:
  // `certificado_local`: a PEM certificate trusted as the only CA for requests to `hosts_con_certificado`
  // (loopback development origins); empty for none.
  // `almacen_de_ca`: the PEM bundle trusted for every other host; empty for libcurl's default bundle.
  explicit HttpCurl(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {},
                    std::string almacen_de_ca = {});
  ~HttpCurl() override;
  HttpCurl(const HttpCurl&) = delete;
  HttpCurl& operator=(const HttpCurl&) = delete;

  Hecho enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) override;
  void detener() override;

  // The certificate to trust for this address, if it goes to one of those hosts.
  std::optional<std::string> certificado_para(const std::string& direccion) const;
  // The shared CA store (an OpenSSL X509_STORE), read at the first call; nullptr when it cannot be read,
  // and then each request reads the bundle itself as libcurl does by default.
  void* almacen_de_ca() const;

 private:
  void atender();  // the thread's loop: adds new requests, drives them all, answers the finished ones

  CertificadoLocal certificado_;
  std::string ruta_de_ca_;
  mutable std::once_flag leido_;
  mutable void* almacen_ = nullptr;

  CURLM* multi_ = nullptr;
  std::mutex cerrojo_;  // guards the three below
  std::vector<std::unique_ptr<Transferencia>> nuevas_;
  bool detenido_ = false;
  std::thread hilo_;  // started with the first request
};

}  // namespace brevantix::linux_gtk
