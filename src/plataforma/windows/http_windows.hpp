#pragma once
// The HTTPS client on WinHTTP: each request runs on a thread of its own, so that none waits for another nor
// holds a caller, and is answered from there; answers never overlap, and none comes after detener(). One
// session per origin kept warm: requests there take the connections it keeps (HTTP/2 streams where the
// system and the server offer it, otherwise an idle HTTP/1.1 connection, or a new one when all are busy),
// any other request has a connection of its own.

#include <memory>
#include <string>
#include <vector>

#include "plataforma/servicios/http.hpp"

namespace brevantix::windows {

class HttpWindows : public Http {
 public:
  // `certificado_local`: a PEM certificate, the only one accepted from `hosts_con_certificado` (loopback
  // development origins); empty for none. Every other host is checked against the system's store.
  explicit HttpWindows(std::string certificado_local = {}, std::vector<std::string> hosts_con_certificado = {});
  ~HttpWindows() override;
  HttpWindows(const HttpWindows&) = delete;
  HttpWindows& operator=(const HttpWindows&) = delete;

  Hecho enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) override;
  void mantener_conexion(std::string direccion) override;
  void detener() override;

  // How many warm-ups have left their connection in a session so far.
  std::size_t conexiones_calentadas() const;

  struct Compartido;  // with the requests' threads, which may outlive the client

 private:
  std::shared_ptr<Compartido> compartido_;
};

}  // namespace brevantix::windows
