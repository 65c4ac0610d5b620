#pragma once
// Test pages on the loopback HTTPS server: pages, attachments and redirects by path, and the count of
// requests for each. Pages that cannot use the bridge report by POSTing JSON to /informe?n=<name> on it.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "apoyo/servidor_https.hpp"
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix::prueba {

class ServidorDePrueba {
 public:
  ServidorDePrueba();

  std::string origen() const { return servidor_.origen(); }  // "https://127.0.0.1:<port>"
  int puerto() const { return servidor_.puerto(); }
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
  std::mutex mutex_;
  std::condition_variable cambio_;
  std::map<std::string, std::string> paginas_;
  std::map<std::string, std::pair<std::string, std::string>> adjuntos_;  // path -> (contents, file name)
  std::map<std::string, std::string> redirecciones_;
  std::map<std::string, int> pedidas_;
  std::map<std::string, Json> informes_;
  // Last: it stops before the maps its routes read go.
  ServidorHttps servidor_;
};

}  // namespace brevantix::prueba
