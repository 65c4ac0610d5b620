#pragma once
// The tests' loopback HTTPS server: cpp-httplib on 127.0.0.1 at a port the system picks, with one
// certificate for 127.0.0.1 and localhost made for the whole run. A test sets its routes, then starts it;
// it stops when it goes.

#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

#include "apoyo/carpeta_temporal.hpp"

namespace brevantix::prueba {

struct Certificado {
  CarpetaTemporal carpeta;
  std::string pem;    // certificate path
  std::string clave;  // key path
};
// Made with the openssl tool on first use.
const Certificado& certificado_de_prueba();

class ServidorHttps {
 public:
  // `hilos`: how many requests it serves at once (0: cpp-httplib's own choice).
  explicit ServidorHttps(std::size_t hilos = 0);
  ServidorHttps(const ServidorHttps&) = delete;
  ServidorHttps& operator=(const ServidorHttps&) = delete;
  ~ServidorHttps();  // detener()

  // Where the routes are set, before iniciar().
  httplib::SSLServer& rutas() { return servidor_; }
  // Serves on a thread of its own; returns once it is serving.
  void iniciar();
  // Stops serving and waits for its thread; nothing is served after it returns.
  void detener();

  int puerto() const { return puerto_; }
  std::string origen() const;                   // "https://127.0.0.1:<port>"
  std::string url(std::string_view ruta) const;  // origen() + ruta

 private:
  httplib::SSLServer servidor_;
  int puerto_ = 0;
  std::thread hilo_;
};

}  // namespace brevantix::prueba
