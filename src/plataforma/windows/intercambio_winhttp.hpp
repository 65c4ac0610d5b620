#pragma once
// HTTPS exchanges on WinHTTP, run on the caller's thread: redirects followed here, not by WinHTTP, so
// that each hop is checked before anything is sent to it (https only, at most ten in a row), the given
// headers only, and the time limits held over the whole chain. A hop to the origin kept warm may take a
// connection the session keeps, and leaves its own there; every other hop has a connection of its own.

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "plataforma/servicios/http.hpp"
#include "plataforma/url/url.hpp"
#include "plataforma/windows/certificado_local_windows.hpp"
#include "plataforma/windows/peticion_winhttp.hpp"

namespace brevantix::windows {

struct CerrarManejador {
  void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using Manejador = std::unique_ptr<void, CerrarManejador>;

// An asynchronous session that sends no user agent, speaks TLS 1.2 or later, HTTP/2 where the system and
// the server can, and takes the system's proxy settings (loopback hosts excepted: see dar_salto); null and
// the reason when it cannot open.
HINTERNET abrir_sesion(std::string& error);

// The clock of an exchange: every blocking call gets what is left of the whole, and at most `tope`.
class Plazo {
 public:
  // Zero: no limit on the whole, or on each call.
  explicit Plazo(std::chrono::milliseconds limite, std::chrono::milliseconds tope = {});
  bool agotado() const;
  bool aplicar(HINTERNET peticion) const;
  std::string texto_agotado() const;
  // What the next call may take, in milliseconds.
  int restante() const;

 private:
  std::chrono::steady_clock::time_point inicio_;
  std::chrono::milliseconds limite_;
  std::chrono::milliseconds tope_;
};

// The final response of a chain, its body not read yet.
struct RespuestaFinal {
  Manejador conexion;
  std::unique_ptr<PeticionWinhttp> peticion;  // closed before its connection
  long estado = 0;
  std::chrono::steady_clock::time_point llegada;
  Url destino;
};

// Follows the chain to its final response. `solo_https`: the start of the text refusing an address that
// is not https. A failure means no final answer arrived; its text says why.
// `caliente`: the origin whose connections are kept ("https://host:port" as Url::origen gives it), or empty.
Resultado<RespuestaFinal> seguir(HINTERNET sesion, const CertificadoLocal& certificado, PeticionHttp peticion,
                                 const Plazo& plazo, std::string_view solo_https, std::string_view caliente = {});

// Reads the final response's body, handing each chunk to `al_recibir` as it arrives; `al_recibir` may
// refuse the rest with a failure, which then ends the read.
Hecho leer_cuerpo(const RespuestaFinal& respuesta, const Plazo& plazo,
                  const std::function<Hecho(std::string_view)>& al_recibir);

// The Content-Length of the final response, when it gave one.
std::optional<std::uint64_t> longitud_anunciada(const RespuestaFinal& respuesta);

// The whole exchange for the effect calls.
Resultado<RespuestaHttp> intercambiar(HINTERNET sesion, const CertificadoLocal& certificado, PeticionHttp peticion,
                                      std::chrono::milliseconds limite, std::string_view caliente = {});

// Leaves a connection to `origen` (an https origin) open in the session, its TLS session established:
// WinHTTP opens one only for a request, so it asks "OPTIONS *", HTTP's own no-op for the server as a whole
// (no token, no body, no header of ours), reads the answer through and hands the connection back.
Hecho calentar(HINTERNET sesion, const CertificadoLocal& certificado, const std::string& origen,
               std::chrono::milliseconds limite);

}  // namespace brevantix::windows
