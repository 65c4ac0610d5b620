#pragma once
// The HTTPS client on WinHTTP: each request runs on a thread of its own, so that none waits for another nor
// holds a caller, and is answered from there; answers never overlap, and none comes after detener().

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
  void detener() override;

  struct Compartido;  // with the requests' threads, which may outlive the client

 private:
  std::shared_ptr<Compartido> compartido_;
};

}  // namespace brevantix::windows
