#pragma once
// HTTPS client for the effect calls: each request its own, with a time limit on the whole exchange, answered
// in the background so that no caller ever waits on the network. Only the transport is shared: connections
// to the one origin the client is told to keep warm are kept open for the next request.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

struct PeticionHttp {
  std::string metodo;     // "POST", "GET"
  std::string direccion;  // absolute https URL; redirects are followed, at most ten in a row
  std::vector<std::pair<std::string, std::string>> cabeceras;  // the only headers sent
  std::string cuerpo;
};

// An effect answer's body is read this far and no further: the rest is neither read nor kept, so that a
// server cannot make the program hold whatever it sends.
inline constexpr std::size_t cuerpo_maximo_de_respuesta = 64 * 1024;

struct RespuestaHttp {
  long estado = 0;
  std::chrono::steady_clock::time_point llegada;  // when the status arrived
  // Raw bytes, at most cuerpo_maximo_de_respuesta of them (the first ones), or why reading them failed.
  Resultado<std::string> cuerpo;
};

// One request's outcome: the final answer, or the client's description of why none arrived.
using AlContestar = std::function<void(Resultado<RespuestaHttp>)>;

class Http {
 public:
  virtual ~Http() = default;
  // Starts the request and returns at once. A failure means it could not be prepared and nothing was sent;
  // otherwise `al_contestar` runs once, on the client's own thread, unless the client is stopped first.
  virtual Hecho enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) = 0;
  // Keeps a connection to the origin of `direccion` (https only) open and ready, its TLS session
  // established, and opens it again when the server closes it, so that the next request there goes out at
  // once; connections to any other origin are dropped. Empty, or not https: none is kept. Returns at once;
  // nothing a caller asked for is sent by it.
  virtual void mantener_conexion(std::string direccion) = 0;
  // Drops every request in flight without answering it; later requests fail. For the program's end.
  virtual void detener() = 0;
};

}  // namespace brevantix
