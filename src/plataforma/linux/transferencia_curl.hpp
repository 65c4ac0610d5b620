#pragma once
// One request as a libcurl easy handle: its options, what arrives for it, and the outcome it ends in.

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/servicios/http.hpp"

namespace brevantix::linux_gtk {

// Of the latest response of the redirect chain: when its status line arrived, its status, and whether it
// named a next address.
struct Recepcion {
  std::optional<std::chrono::steady_clock::time_point> llegada;
  long estado = 0;
  bool con_destino = false;
  std::string cuerpo;
  bool lleno = false;  // the body reached its cap and the transfer was ended there

  // Only a final response is an answer: an interim 1xx or a redirect being followed is not, even when
  // the chain ends there because the next hop failed.
  bool hay_respuesta_final() const;
};

class Transferencia {
 public:
  // Every option set but the TLS trust and the connection's reuse, which are the caller's.
  static Resultado<std::unique_ptr<Transferencia>> preparar(PeticionHttp peticion, std::chrono::milliseconds limite,
                                                            AlContestar al_contestar);
  ~Transferencia();
  Transferencia(const Transferencia&) = delete;
  Transferencia& operator=(const Transferencia&) = delete;

  CURL* curl() const { return curl_; }
  // Hands the outcome to the caller once libcurl reports the transfer done with `codigo`.
  void contestar(CURLcode codigo);

 private:
  Transferencia(CURL* curl, PeticionHttp peticion, AlContestar al_contestar);
  Resultado<RespuestaHttp> resultado(CURLcode codigo);

  CURL* curl_;
  curl_slist* cabeceras_ = nullptr;
  PeticionHttp peticion_;  // libcurl reads the address and the body from here
  Recepcion recepcion_;
  char error_[CURL_ERROR_SIZE] = {};
  AlContestar al_contestar_;
};

}  // namespace brevantix::linux_gtk
