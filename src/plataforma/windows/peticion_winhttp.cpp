/*
 * Turns WinHTTP's asynchronous calls into blocking ones with a time limit. Each operation starts
 * its call and waits on an event, which the status callback sets once the result is stored in a
 * state shared by both sides. That state outlives the request object until WinHTTP reports the
 * handle closed, so a late callback still finds it. A request is sent first, then its response
 * received, then its body read; a timeout or a foreign certificate closes the handle, and later
 * operations report cancellation.
 */
#include "plataforma/windows/peticion_winhttp.hpp"

#include <wincrypt.h>

#include <atomic>
#include <utility>

namespace brevantix::windows {

struct PeticionWinhttp::Estado {
  ~Estado() {
    if (completada) CloseHandle(completada);
  }
  void cerrar() {
    // The exchange lets one caller through: the callback, a timeout and the destructor may all ask
    // to close, and the handle must be closed once.
    if (!cerrada.exchange(true)) WinHttpCloseHandle(peticion);
  }

  HINTERNET peticion = nullptr;
  std::atomic<bool> cerrada = false;
  HANDLE completada = nullptr;  // auto-reset: one completion per call
  std::string certificado;
  std::atomic<bool> ajeno = false;
  DWORD error = 0;
  DWORD bytes = 0;
  // The read buffer lives here, not with the caller, because WinHTTP may still write to it after a
  // wait has timed out.
  std::string trozo;
  // WinHTTP's own reference, from the callback's registration to HANDLE_CLOSING.
  std::shared_ptr<Estado> para_winhttp;
};

namespace {

// Compares the whole DER encoding byte for byte. A certificate that cannot be obtained counts as
// different, so the request is closed then too.
bool mismo_certificado(HINTERNET peticion, const std::string& der) {
  PCCERT_CONTEXT contexto = nullptr;
  DWORD largo = sizeof(contexto);
  if (!WinHttpQueryOption(peticion, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &contexto, &largo) || !contexto) return false;
  const bool igual = std::string_view(reinterpret_cast<const char*>(contexto->pbCertEncoded), contexto->cbCertEncoded) == der;
  CertFreeCertificateContext(contexto);
  return igual;
}

// May run on a WinHTTP thread. Results are stored before SetEvent, so the waiter reads them only
// once they are complete; notices that finish no operation return without waking it.
void CALLBACK al_avisar(HINTERNET h, DWORD_PTR contexto, DWORD aviso, void* informacion, DWORD largo) {
  auto* e = reinterpret_cast<PeticionWinhttp::Estado*>(contexto);
  if (!e) return;
  switch (aviso) {
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST:
      // The handshake is done and nothing is sent yet: a server without our certificate gets nothing.
      if (!e->certificado.empty() && !mismo_certificado(h, e->certificado)) {
        e->ajeno = true;
        e->cerrar();
      }
      return;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      e->bytes = *static_cast<DWORD*>(informacion);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      // For a finished read the count is the callback's length argument; zero marks the end of the
      // body.
      e->bytes = largo;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      e->error = static_cast<WINHTTP_ASYNC_RESULT*>(informacion)->dwError;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      // The last callback of the handle.
      e->para_winhttp.reset();
      // The reset may have destroyed the state, so going on to SetEvent could touch freed memory.
      return;
    default:
      return;
  }
  SetEvent(e->completada);
}

}  // namespace

std::unique_ptr<PeticionWinhttp> PeticionWinhttp::abrir(HINTERNET conexion, const std::wstring& metodo,
                                                        const std::wstring& objeto, std::string certificado) {
  auto e = std::make_shared<Estado>();
  e->certificado = std::move(certificado);
  e->completada = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!e->completada) return nullptr;
  e->peticion = WinHttpOpenRequest(conexion, metodo.c_str(), objeto.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
  if (!e->peticion) return nullptr;
  DWORD_PTR contexto = reinterpret_cast<DWORD_PTR>(e.get());
  const DWORD avisos = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SEND_REQUEST | WINHTTP_CALLBACK_FLAG_HANDLES;
  // A deliberate cycle: the state owns itself until HANDLE_CLOSING breaks it. It is set before
  // registration, so no callback can precede it.
  e->para_winhttp = e;
  if (!WinHttpSetOption(e->peticion, WINHTTP_OPTION_CONTEXT_VALUE, &contexto, sizeof(contexto)) ||
      WinHttpSetStatusCallback(e->peticion, al_avisar, avisos, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    const DWORD error = GetLastError();
    // No callback registered: nothing will tell of the closing, so WinHTTP's reference goes now.
    WinHttpSetStatusCallback(e->peticion, nullptr, 0, 0);
    e->cerrar();
    e->para_winhttp.reset();
    SetLastError(error);
    return nullptr;
  }
  return std::unique_ptr<PeticionWinhttp>(new PeticionWinhttp(std::move(e)));
}

// Only starts the closing; the state is freed when its last reference goes, here or in the final
// callback.
PeticionWinhttp::~PeticionWinhttp() { estado_->cerrar(); }

HINTERNET PeticionWinhttp::get() const { return estado_->peticion; }

// Meaningful only after a successful leer, and until the next operation: consultar stores its
// count in the same field.
std::string_view PeticionWinhttp::leido() const { return std::string_view(estado_->trozo.data(), estado_->bytes); }

bool PeticionWinhttp::certificado_ajeno() const { return estado_->ajeno; }

template <class Llamada>
PeticionWinhttp::Final PeticionWinhttp::esperar(DWORD milisegundos, Llamada llamada) {
  Estado& e = *estado_;
  if (e.cerrada) return {.error = ERROR_WINHTTP_OPERATION_CANCELLED};
  // Cleared before the call, since the completion may arrive before the call even returns.
  e.error = 0;
  e.bytes = 0;
  // A call that fails at once brings no completion, so waiting for one would only run out the
  // time.
  if (!llamada()) return {.error = GetLastError()};
  if (WaitForSingleObject(e.completada, milisegundos) != WAIT_OBJECT_0) {
    // After a timeout the operation is still pending. Closing the handle keeps its late completion
    // from being taken for that of a later call.
    e.cerrar();
    return {.agotado = true};
  }
  return {.error = e.error, .bytes = e.bytes};
}

PeticionWinhttp::Final PeticionWinhttp::enviar(const void* cuerpo, DWORD largo, DWORD milisegundos) {
  return esperar(milisegundos, [&] {
    // The length is given twice, as the part sent now and as the total, so the whole body goes
    // with the headers. The context repeats the pointer set in abrir, so callbacks keep finding
    // the state.
    return WinHttpSendRequest(estado_->peticion, WINHTTP_NO_ADDITIONAL_HEADERS, 0, const_cast<void*>(cuerpo), largo, largo,
                              reinterpret_cast<DWORD_PTR>(estado_.get()));
  });
}

PeticionWinhttp::Final PeticionWinhttp::recibir(DWORD milisegundos) {
  return esperar(milisegundos, [&] { return WinHttpReceiveResponse(estado_->peticion, nullptr); });
}

PeticionWinhttp::Final PeticionWinhttp::consultar(DWORD milisegundos) {
  // In asynchronous mode the count comes with the completion, not through the pointer.
  return esperar(milisegundos, [&] { return WinHttpQueryDataAvailable(estado_->peticion, nullptr); });
}

PeticionWinhttp::Final PeticionWinhttp::leer(DWORD largo, DWORD milisegundos) {
  return esperar(milisegundos, [&] {
    Estado& e = *estado_;
    // The buffer only grows: after a leer of 4096 that brings 300 bytes it stays at 4096, and
    // leido shows the first 300.
    if (e.trozo.size() < largo) e.trozo.resize(largo);
    return WinHttpReadData(e.peticion, e.trozo.data(), largo, nullptr);
  });
}

}  // namespace brevantix::windows
