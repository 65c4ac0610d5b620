#include "plataforma/windows/instancia_unica_windows.hpp"

#include <bcrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/servicios/entrega_de_arranque.hpp"
#include "plataforma/windows/canal_de_tubo_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"
#include "plataforma/windows/usuario_windows.hpp"

namespace brevantix::windows {
namespace {

using Reloj = std::chrono::steady_clock;

struct CerrarHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, CerrarHandle>;

DWORD milisegundos_hasta(Reloj::time_point hasta) {
  const auto queda = std::chrono::ceil<std::chrono::milliseconds>(hasta - Reloj::now());
  return static_cast<DWORD>(std::clamp<long long>(queda.count(), 0, 0x7fffffff));
}

// Pipes have one namespace for the whole machine, where anyone may create any name: ours is drawn at
// random each start, so that no other account can have made it first.
Resultado<std::wstring> nombre_de_tubo_al_azar(std::wstring_view identificador, std::wstring_view sid) {
  unsigned char azar[16];
  if (BCryptGenRandom(nullptr, azar, sizeof azar, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    return fallo("could not draw the single-instance pipe's name");
  }
  std::wstring nombre = std::wstring(prefijo_de_tubo) + std::wstring(identificador) + L"-" + std::wstring(sid) + L"-";
  for (unsigned char b : azar) {
    wchar_t cifras[3];
    std::swprintf(cifras, 3, L"%02x", b);
    nombre += cifras;
  }
  return nombre;
}

HANDLE crear_instancia(const std::wstring& nombre, SECURITY_ATTRIBUTES* seguridad, bool primera, int instancias) {
  const DWORD apertura = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (primera ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  return CreateNamedPipeW(nombre.c_str(), apertura,
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          static_cast<DWORD>(instancias), 64, 4096, 0, seguridad);
}

// The later copy's end of `nombre`, once an instance is free, by `hasta`. The server may identify us and
// nothing more: it cannot act as us.
Handle abrir_cliente(const std::wstring& nombre, Reloj::time_point hasta) {
  for (;;) {
    HANDLE h = CreateFileW(nombre.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (h != INVALID_HANDLE_VALUE) return Handle(h);
    if (GetLastError() != ERROR_PIPE_BUSY) return {};
    // Other later copies are being handled: our turn comes when an instance is free.
    const DWORD queda = milisegundos_hasta(hasta);
    if (queda == 0) return {};
    WaitNamedPipeW(nombre.c_str(), std::min<DWORD>(queda, 1000));
  }
}

// Hands our start to the copy whose pipe `anuncio` names; false when no copy of ours serves it (it is still
// starting, or what is there belongs to another user).
Resultado<bool> entregar(const std::wstring& anuncio, std::wstring_view sid) {
  const auto tubo = AnuncioDeTubo::leer(anuncio);
  if (!tubo) return false;
  Handle h = abrir_cliente(*tubo, Reloj::now() + espera_de_entrega);
  if (!h) return false;
  // Only our own copy may take the foreground or learn that we started.
  ULONG servidor = 0;
  if (!GetNamedPipeServerProcessId(h.get(), &servidor) || !proceso_de(servidor, sid)) return false;
  AllowSetForegroundWindow(servidor);
  CanalDeTubo canal(h.get(), nullptr);
  if (auto entregada = entregar_arranque(canal); !entregada) return fallo(entregada.error());
  return true;
}

}  // namespace

NombresDeInstancia nombres_de_instancia(std::wstring_view identificador, std::wstring_view sid) {
  // "Local\" is the session's namespace, shared by every user of the session: the SID keeps theirs apart.
  const std::wstring base = L"Local\\" + std::wstring(identificador) + L"-" + std::wstring(sid);
  return {base + L"-instancia", base + L"-tubo"};
}

InstanciaUnicaWindows::InstanciaUnicaWindows(HiloUi& ui) : ui_(ui) {}

InstanciaUnicaWindows::~InstanciaUnicaWindows() { liberar(); }

Resultado<Papel> InstanciaUnicaWindows::iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) {
  auto sid = sid_propio();
  if (!sid) return fallo(sid.error());
  auto solo = SoloElUsuario::de(*sid);
  if (!solo) return fallo(solo.error());
  const std::wstring id = a_utf16(identificador);
  const auto nombres = nombres_de_instancia(id, *sid);

  Handle mutex(CreateMutexW(solo->atributos(), FALSE, nombres.cerrojo.c_str()));
  if (!mutex) {
    // Our DACL admits us, so only another account can have made the name first: we run, without a hand-over.
    if (GetLastError() == ERROR_ACCESS_DENIED) return Papel::primera;
    return fallo(error_del_sistema("could not create the single-instance lock"));
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    mutex.reset();
    auto entregada = entregar(nombres.anuncio, *sid);
    if (!entregada) return fallo(entregada.error());
    // Without a pipe of ours the running copy is still starting: this one runs as an ordinary copy.
    return *entregada ? Papel::entregada : Papel::primera;
  }
  mutex_ = std::move(mutex);
  sid_ = *sid;
  al_segundo_arranque_ = std::move(al_segundo_arranque);

  parada_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!parada_) return fallo(error_del_sistema("could not open the single-instance pipe"));
  const auto nombre = nombre_de_tubo_al_azar(id, *sid);
  if (!nombre) return fallo(nombre.error());
  std::array<Handle, instancias> tubos;
  for (int i = 0; i < instancias; ++i) {
    HANDLE tubo = crear_instancia(*nombre, solo->atributos(), i == 0, instancias);
    if (tubo == INVALID_HANDLE_VALUE) return fallo(error_del_sistema("could not open the single-instance pipe"));
    tubos[i].reset(tubo);
  }
  auto anuncio = AnuncioDeTubo::publicar(nombres.anuncio, solo->atributos(), *nombre);
  if (!anuncio) return fallo(anuncio.error());
  // Another account holds where we would publish: later starts will not find us and run on their own.
  if (!*anuncio) return Papel::primera;
  anuncio_ = std::move(**anuncio);
  for (int i = 0; i < instancias; ++i) {
    escuchas_[i] = std::thread([this, tubo = tubos[i].release()] { escuchar_en(tubo); });
  }
  return Papel::primera;
}

void InstanciaUnicaWindows::escuchar_en(HANDLE tubo) {
  const Handle propio(tubo);
  const Handle evento(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!evento) return;
  for (;;) {
    OVERLAPPED conexion{};
    conexion.hEvent = evento.get();
    bool conectado = ConnectNamedPipe(tubo, &conexion);
    const DWORD codigo = conectado ? ERROR_SUCCESS : GetLastError();
    if (codigo == ERROR_PIPE_CONNECTED) {
      conectado = true;
    } else if (codigo == ERROR_IO_PENDING) {
      const HANDLE esperas[] = {evento.get(), parada_.get()};
      DWORD nada = 0;
      if (WaitForMultipleObjects(2, esperas, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIoEx(tubo, &conexion);
        GetOverlappedResult(tubo, &conexion, &nada, TRUE);  // the call must end before its OVERLAPPED goes
        return;
      }
      conectado = GetOverlappedResult(tubo, &conexion, &nada, FALSE);
    } else if (codigo != ERROR_NO_DATA) {  // ERROR_NO_DATA: a client came and went already
      return;
    }
    if (WaitForSingleObject(parada_.get(), 0) == WAIT_OBJECT_0) return;
    if (conectado) atender(tubo);
    DisconnectNamedPipe(tubo);
  }
}

void InstanciaUnicaWindows::atender(HANDLE tubo) {
  // Only our own user's processes may hand a start over; anyone else is dropped unread.
  ULONG cliente = 0;
  if (!GetNamedPipeClientProcessId(tubo, &cliente) || !proceso_de(cliente, sid_)) return;
  CanalDeTubo canal(tubo, parada_.get());
  const auto atendida = atender_arranque(canal, [&] {
    const std::shared_ptr<void> hecho(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
    if (!hecho.get()) return;
    const auto hasta = Reloj::now() + espera_de_entrega;
    ui_.publicar([hecho, cb = al_segundo_arranque_] {
      if (cb) con_barrera("a second start", cb);
      SetEvent(hecho.get());
    });
    // Waits for the UI thread, but not past the later copy's patience nor this copy's end.
    const HANDLE esperas[] = {hecho.get(), parada_.get()};
    WaitForMultipleObjects(2, esperas, FALSE, milisegundos_hasta(hasta));
  });
  if (!atendida) return;
  // Disconnecting discards what the later copy has not read yet: it closes its end once it has the answer.
  std::string resto;
  (void)canal.leer(resto, Reloj::now() + espera_de_entrega);
}

void InstanciaUnicaWindows::liberar() {
  if (parada_) SetEvent(parada_.get());
  for (auto& escucha : escuchas_) {
    if (escucha.joinable()) escucha.join();
  }
  // The pipe goes first: once the lock is free, a start is the first copy and must find nothing of ours.
  anuncio_.reset();
  mutex_.reset();
}

}  // namespace brevantix::windows
