#pragma once
// One WinHTTP request handle in asynchronous mode, each call waited for against a deadline. WinHTTP's own
// timeouts are per step (resolving, connecting, TLS, sending, each receive), so a server that drips a byte
// at a time keeps a synchronous call alive for ever; here a call still running when its time is up ends by
// closing the handle, which the documentation names as the way to end a request in flight. The development
// certificate is compared when WinHTTP is about to send (WINHTTP_CALLBACK_STATUS_SENDING_REQUEST), after
// the TLS handshake and before a byte of the request goes out; a server without it gets the handle closed.

#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <string>
#include <string_view>

namespace brevantix::windows {

class PeticionWinhttp {
 public:
  // A request on `conexion` (a connection handle of an asynchronous session); null and the system's error
  // (GetLastError) when it cannot be opened. `certificado`: the DER bytes the server must present, or empty
  // for none.
  static std::unique_ptr<PeticionWinhttp> abrir(HINTERNET conexion, const std::wstring& metodo, const std::wstring& objeto,
                                                std::string certificado);
  // Closes the handle without waiting: what WinHTTP's callbacks use lives until the handle's last one.
  ~PeticionWinhttp();
  PeticionWinhttp(const PeticionWinhttp&) = delete;
  PeticionWinhttp& operator=(const PeticionWinhttp&) = delete;

  HINTERNET get() const;

  // How a call ended: done (with the byte count of a query or a read), failed with a WinHTTP error, or not
  // done within the time given (the handle is then closed, and every later call fails).
  struct Final {
    bool agotado = false;
    DWORD error = 0;
    DWORD bytes = 0;
  };
  Final enviar(const void* cuerpo, DWORD largo, DWORD milisegundos);
  Final recibir(DWORD milisegundos);
  Final consultar(DWORD milisegundos);
  // Reads up to `largo` bytes into the request's own buffer (WinHTTP may still write there after a call
  // has been given up); `leido` shows them until the next read.
  Final leer(DWORD largo, DWORD milisegundos);
  std::string_view leido() const;

  // The server did not present the development certificate: the send was stopped before anything went out.
  bool certificado_ajeno() const;

  struct Estado;  // shared with WinHTTP's callbacks

 private:
  explicit PeticionWinhttp(std::shared_ptr<Estado> estado) : estado_(std::move(estado)) {}
  template <class Llamada>
  Final esperar(DWORD milisegundos, Llamada llamada);

  std::shared_ptr<Estado> estado_;
};

}  // namespace brevantix::windows
