#include "plataforma/windows/canal_de_tubo_windows.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

CanalDeTubo::CanalDeTubo(HANDLE tubo, HANDLE parada)
    : tubo_(tubo), parada_(parada), evento_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Hecho CanalDeTubo::escribir(std::string_view bytes, Instante hasta) {
  while (!bytes.empty()) {
    DWORD escritos = 0;
    if (auto hecho = esperar(WriteFile(tubo_, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &solapado()),
                             hasta, escritos);
        !hecho) {
      return hecho;
    }
    bytes.remove_prefix(escritos);
  }
  return {};
}

Hecho CanalDeTubo::leer(std::string& leido, Instante hasta) {
  char bufer[256];
  DWORD leidos = 0;
  if (auto hecho = esperar(ReadFile(tubo_, bufer, sizeof bufer, nullptr, &solapado()), hasta, leidos); !hecho) {
    return hecho;
  }
  if (leidos == 0) return fallo(std::string(entrega_cerrada));
  leido.append(bufer, leidos);
  return {};
}

OVERLAPPED& CanalDeTubo::solapado() {
  solapado_ = OVERLAPPED{};
  solapado_.hEvent = evento_.get();
  return solapado_;
}

// The end of the call just started: at once, or once its event is set, or cancelled at the deadline or the stop.
Hecho CanalDeTubo::esperar(BOOL empezada, Instante hasta, DWORD& bytes) {
  if (!evento_) return fallo(texto_de_error(ERROR_NOT_ENOUGH_MEMORY));
  if (!empezada) {
    const DWORD codigo = GetLastError();
    if (codigo == ERROR_BROKEN_PIPE || codigo == ERROR_PIPE_NOT_CONNECTED || codigo == ERROR_NO_DATA) {
      return fallo(std::string(entrega_cerrada));
    }
    if (codigo != ERROR_IO_PENDING) return fallo(texto_de_error(codigo));
  }
  const auto queda = std::chrono::ceil<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
  const DWORD limite = static_cast<DWORD>(std::max<long long>(queda.count(), 0));
  const HANDLE esperas[] = {evento_.get(), parada_};
  if (WaitForMultipleObjects(parada_ ? 2 : 1, esperas, FALSE, limite) != WAIT_OBJECT_0) {
    CancelIoEx(tubo_, &solapado_);
    GetOverlappedResult(tubo_, &solapado_, &bytes, TRUE);  // the call must end before its buffer goes
    return fallo(std::string(entrega_sin_respuesta));
  }
  if (!GetOverlappedResult(tubo_, &solapado_, &bytes, FALSE)) {
    const DWORD codigo = GetLastError();
    if (codigo == ERROR_BROKEN_PIPE || codigo == ERROR_PIPE_NOT_CONNECTED) return fallo(std::string(entrega_cerrada));
    return fallo(texto_de_error(codigo));
  }
  return {};
}

}  // namespace brevantix::windows
