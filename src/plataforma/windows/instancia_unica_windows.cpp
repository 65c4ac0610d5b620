#include "plataforma/windows/instancia_unica_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/servicios/entrega_de_arranque.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

// Pipes have one namespace for the whole machine: the logon session's id keeps other logons apart.
std::wstring nombre_del_tubo(std::wstring_view identificador) {
  DWORD sesion = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &sesion);
  return L"\\\\.\\pipe\\" + std::wstring(identificador) + L"-" + std::to_wstring(sesion) + L"-instancia";
}

struct CerrarHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, CerrarHandle>;

// A pipe opened for overlapped I/O, each call ended by its deadline.
class CanalDeTubo final : public CanalDeEntrega {
 public:
  explicit CanalDeTubo(HANDLE tubo) : tubo_(tubo), evento_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  Hecho escribir(std::string_view bytes, Instante hasta) override {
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

  Hecho leer(std::string& leido, Instante hasta) override {
    char bufer[256];
    DWORD leidos = 0;
    if (auto hecho = esperar(ReadFile(tubo_, bufer, sizeof bufer, nullptr, &solapado()), hasta, leidos); !hecho) {
      return hecho;
    }
    if (leidos == 0) return fallo(std::string(entrega_cerrada));
    leido.append(bufer, leidos);
    return {};
  }

 private:
  OVERLAPPED& solapado() {
    solapado_ = OVERLAPPED{};
    solapado_.hEvent = evento_.get();
    return solapado_;
  }

  // The end of the call just started: at once, or once its event is set, or cancelled at the deadline.
  Hecho esperar(BOOL empezada, Instante hasta, DWORD& bytes) {
    if (!evento_) return fallo(texto_de_error(ERROR_NOT_ENOUGH_MEMORY));
    if (!empezada && GetLastError() != ERROR_IO_PENDING) return fallo(texto_de_error(GetLastError()));
    const auto queda = std::chrono::ceil<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
    if (WaitForSingleObject(evento_.get(), static_cast<DWORD>(std::max<long long>(queda.count(), 0))) != WAIT_OBJECT_0) {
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

  HANDLE tubo_;
  Handle evento_;
  OVERLAPPED solapado_{};
};

// Hands our start to the copy serving `tubo`; false when none serves it (it is still starting).
Resultado<bool> entregar(const std::wstring& tubo) {
  Handle h;
  for (int intento = 0; intento < 20 && !h; ++intento) {
    HANDLE crudo = CreateFileW(tubo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
    if (crudo != INVALID_HANDLE_VALUE) {
      h.reset(crudo);
    } else if (GetLastError() == ERROR_PIPE_BUSY) {
      // Another later copy is being handled: our turn comes next.
      WaitNamedPipeW(tubo.c_str(), 1000);
    } else {
      return false;
    }
  }
  if (!h) return false;
  ULONG servidor = 0;
  if (GetNamedPipeServerProcessId(h.get(), &servidor)) AllowSetForegroundWindow(servidor);
  CanalDeTubo canal(h.get());
  if (auto entregada = entregar_arranque(canal); !entregada) return fallo(entregada.error());
  return true;
}

}  // namespace

InstanciaUnicaWindows::InstanciaUnicaWindows(HiloUi& ui) : ui_(ui) {}

InstanciaUnicaWindows::~InstanciaUnicaWindows() { liberar(); }

Resultado<Papel> InstanciaUnicaWindows::iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) {
  const std::wstring id = a_utf16(identificador);
  // "Local\": the logon session's own namespace.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + id + L"-instancia").c_str());
  if (!mutex) return fallo(error_del_sistema("could not create the single-instance lock"));
  const bool ya_existia = GetLastError() == ERROR_ALREADY_EXISTS;
  tubo_ = nombre_del_tubo(id);
  if (ya_existia) {
    CloseHandle(mutex);
    auto entregada = entregar(tubo_);
    if (!entregada) return fallo(entregada.error());
    // Without a pipe the running copy is still starting: this one runs as an ordinary copy.
    return *entregada ? Papel::entregada : Papel::primera;
  }
  mutex_ = mutex;
  al_segundo_arranque_ = std::move(al_segundo_arranque);
  // The first instance of the pipe is created here, so that a later copy never finds no pipe once the lock is held.
  HANDLE tubo = CreateNamedPipeW(tubo_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 64,
                                 4096, 0, nullptr);
  if (tubo == INVALID_HANDLE_VALUE) return fallo(error_del_sistema("could not open the single-instance pipe"));
  escucha_ = std::thread([this, tubo] {
    HANDLE actual = tubo;
    escuchar_en(actual);
  });
  return Papel::primera;
}

void InstanciaUnicaWindows::escuchar_en(void* tubo) {
  Handle evento(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  while (!terminando_ && evento) {
    OVERLAPPED conexion{};
    conexion.hEvent = evento.get();
    bool conectado = ConnectNamedPipe(tubo, &conexion) || GetLastError() == ERROR_PIPE_CONNECTED;
    if (!conectado && GetLastError() == ERROR_IO_PENDING) {
      DWORD nada = 0;
      conectado = GetOverlappedResult(tubo, &conexion, &nada, TRUE);  // liberar() connects to wake it
    }
    if (conectado && !terminando_) {
      CanalDeTubo canal(tubo);
      (void)atender_arranque(canal, [&] {
        auto hecho = std::make_shared<std::promise<void>>();
        auto futuro = hecho->get_future();
        ui_.publicar([hecho, cb = al_segundo_arranque_] {
          if (cb) con_barrera("a second start", cb);
          hecho->set_value();
        });
        // Waits for the UI thread, but not past this copy's end.
        while (!terminando_ && futuro.wait_for(100ms) != std::future_status::ready) {
        }
      });
      FlushFileBuffers(tubo);
    }
    DisconnectNamedPipe(tubo);
  }
  CloseHandle(tubo);
}

void InstanciaUnicaWindows::liberar() {
  if (mutex_) {
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
  if (!escucha_.joinable()) return;
  terminando_ = true;
  // Wakes the pipe's thread if it waits for a connection.
  HANDLE h = CreateFileW(tubo_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (escucha_.get_id() != std::this_thread::get_id()) escucha_.join();
}

}  // namespace brevantix::windows
