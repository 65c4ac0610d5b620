#pragma once
// The HTTPS client on libcurl: one multi handle driven by its own thread, so that a request never waits for
// another nor holds a caller; each request is its own easy handle with its own time limit, https only
// (redirects included), no user agent, the given headers only. Requests to the origin kept warm go over
// its open connections: HTTP/2 streams side by side where the server offers it, otherwise an idle HTTP/1.1
// connection, or a new one when all are busy (a request never waits for another's connection); every other
// request has a connection and TLS handshake of its own. The trusted CA certificates are read once and
// shared, since reading the system bundle costs more than the whole handshake.

#include <curl/curl.h>

#include <atomic>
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
class ConexionesCalientes;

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
  void mantener_conexion(std::string direccion) override;
  void detener() override;

  // How many idle connections to the warm origin stand ready (the warm-up's and those the requests left).
  std::size_t conexiones_listas() const { return listas_; }

  // The certificate to trust for this address, if it goes to one of those hosts.
  std::optional<std::string> certificado_para(const std::string& direccion) const;
  // The shared CA store (an OpenSSL X509_STORE), read at the first call; nullptr when it cannot be read,
  // and then each request reads the bundle itself as libcurl does by default.
  void* almacen_de_ca() const;

 private:
  void atender();  // the thread's loop: adds new requests, drives them all, answers the finished ones
  // The TLS trust for a handle going to `direccion`: the same for a request and a warm-up, so that one's
  // connection serves the other.
  void confiar(CURL* curl, const std::string& direccion) const;

  struct Nueva {
    std::unique_ptr<Transferencia> transferencia;
    std::optional<std::string> origen;
  };

  CertificadoLocal certificado_;
  std::string ruta_de_ca_;
  mutable std::once_flag leido_;
  mutable void* almacen_ = nullptr;

  CURLM* multi_ = nullptr;
  std::unique_ptr<ConexionesCalientes> calientes_;  // the thread's; outlives every handle of the multi
  std::mutex cerrojo_;  // guards the four below
  std::vector<Nueva> nuevas_;
  std::optional<std::string> origen_pedido_;  // the latest origin to keep warm, not yet taken by the thread
  bool detenido_ = false;
  std::atomic<std::size_t> listas_{0};
  std::thread hilo_;  // started with the first request or warm origin
};

}  // namespace brevantix::linux_gtk
