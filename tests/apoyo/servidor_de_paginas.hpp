#pragma once
// A loopback HTTPS server for test pages, with a certificate for 127.0.0.1 and localhost made once per run.
// Pages that cannot use the bridge report by POSTing JSON to /informe?n=<name> on it.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/comun/json_estricto.hpp"

namespace brevantix::prueba {

struct Certificado {
  std::string directorio;
  std::string pem;    // certificate path
  std::string clave;  // key path
  ~Certificado();     // removes the directory
};
// Generated with the openssl tool into a temporary directory on first use.
const Certificado& certificado_de_prueba();

class ServidorDePrueba {
 public:
  ServidorDePrueba();
  ~ServidorDePrueba();

  std::string origen() const;  // "https://127.0.0.1:<port>"
  int puerto() const { return puerto_; }
  void pagina(const std::string& ruta, std::string html);
  // A reply the browser is told to save: Content-Disposition attachment with that file name.
  void adjunto(const std::string& ruta, std::string contenido, const std::string& nombre);
  // A 302 reply to `destino`.
  void redireccion(const std::string& ruta, std::string destino);
  // How many GET requests for that path have arrived.
  int pedidas(const std::string& ruta);
  // The body of the first report of that name, once it arrives.
  std::optional<Json> informe(const std::string& nombre, std::chrono::milliseconds espera = std::chrono::seconds(20));

 private:
  httplib::SSLServer servidor_;
  int puerto_ = 0;
  std::thread hilo_;
  std::mutex mutex_;
  std::condition_variable cambio_;
  std::map<std::string, std::string> paginas_;
  std::map<std::string, std::pair<std::string, std::string>> adjuntos_;  // path -> (contents, file name)
  std::map<std::string, std::string> redirecciones_;
  std::map<std::string, int> pedidas_;
  std::map<std::string, Json> informes_;
};

}  // namespace brevantix::prueba
