#include "plataforma/windows/instancia_unica_windows.hpp"

#include <windows.h>

#include <chrono>
#include <future>
#include <vector>

#include "plataforma/comun/barrera.hpp"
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

// The later copy's start: its working directory and arguments, which the running copy ignores.
std::string mensaje_de_arranque() {
  std::wstring texto(MAX_PATH, L'\0');
  texto.resize(GetCurrentDirectoryW(MAX_PATH, texto.data()));
  texto += L'\n';
  texto += GetCommandLineW();
  return a_utf8(texto);
}

struct CerrarHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, CerrarHandle>;

// Hands our start to the copy serving `tubo`; false when none serves it (it is still starting).
Resultado<bool> entregar(const std::wstring& tubo) {
  Handle h;
  for (int intento = 0; intento < 20 && !h; ++intento) {
    HANDLE crudo = CreateFileW(tubo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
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
  const std::string mensaje = mensaje_de_arranque();
  DWORD escritos = 0;
  if (!WriteFile(h.get(), mensaje.data(), static_cast<DWORD>(mensaje.size()), &escritos, nullptr)) {
    return fallo(error_del_sistema("could not hand the start over to the running copy"));
  }
  // The running copy answers once its UI thread has handled the start.
  char respuesta = 0;
  DWORD leidos = 0;
  if (!ReadFile(h.get(), &respuesta, 1, &leidos, nullptr) || leidos != 1) {
    return fallo(error_del_sistema("the running copy did not confirm the hand-over"));
  }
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
  HANDLE tubo = CreateNamedPipeW(tubo_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 64, 64 * 1024, 0, nullptr);
  if (tubo == INVALID_HANDLE_VALUE) return fallo(error_del_sistema("could not open the single-instance pipe"));
  escucha_ = std::thread([this, tubo] {
    HANDLE actual = tubo;
    escuchar_en(actual);
  });
  return Papel::primera;
}

void InstanciaUnicaWindows::escuchar_en(void* tubo) {
  while (!terminando_) {
    const bool conectado = ConnectNamedPipe(tubo, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    if (conectado && !terminando_) {
      // The message is read whole and dropped: the program ignores a later start's arguments.
      std::vector<char> bufer(4096);
      DWORD leidos = 0;
      while (!ReadFile(tubo, bufer.data(), static_cast<DWORD>(bufer.size()), &leidos, nullptr) &&
             GetLastError() == ERROR_MORE_DATA) {
      }
      auto hecho = std::make_shared<std::promise<void>>();
      auto futuro = hecho->get_future();
      ui_.publicar([hecho, cb = al_segundo_arranque_] {
        if (cb) con_barrera("a second start", cb);
        hecho->set_value();
      });
      // Waits for the UI thread, but not past this copy's end.
      while (!terminando_ && futuro.wait_for(100ms) != std::future_status::ready) {
      }
      const char listo = 1;
      DWORD escritos = 0;
      WriteFile(tubo, &listo, 1, &escritos, nullptr);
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
