#pragma once
// Single instance on Win32: a named mutex of this user in the session's namespace says who runs, and
// named pipes of that copy carry the hand-over. Every object admits our user alone, and each end checks
// that the other runs as our user: another user's copy in the same session is another program. A later
// copy lets the running one take the foreground, sends its start and waits until the running copy's UI
// thread has handled it.

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/servicios/instancia_unica.hpp"
#include "plataforma/windows/anuncio_de_tubo_windows.hpp"

namespace brevantix::windows {

// The session-wide names for one identifier and user (`sid`): the lock, and where the pipe's random name
// is published.
struct NombresDeInstancia {
  std::wstring cerrojo;
  std::wstring anuncio;
};
NombresDeInstancia nombres_de_instancia(std::wstring_view identificador, std::wstring_view sid);

class InstanciaUnicaWindows final : public InstanciaUnica {
 public:
  explicit InstanciaUnicaWindows(HiloUi& ui);
  ~InstanciaUnicaWindows() override;

  Resultado<Papel> iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) override;
  void liberar() override;

 private:
  // So many later starts are served at once: one that stays silent holds up only its own instance.
  static constexpr int instancias = 4;

  Resultado<bool> abrir_tubos(std::wstring_view identificador, SECURITY_ATTRIBUTES* seguridad);
  void escuchar_en(HANDLE tubo);  // one instance's thread: one later start at a time
  void atender(HANDLE tubo);

  struct CerrarHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
  };
  using Handle = std::unique_ptr<void, CerrarHandle>;

  HiloUi& ui_;
  std::wstring sid_;
  Handle mutex_;  // held while this copy runs
  Handle parada_;  // set at release: every wait of the pipes' threads ends
  std::optional<AnuncioDeTubo> anuncio_;
  std::function<void()> al_segundo_arranque_;
  std::array<std::thread, instancias> escuchas_;
};

}  // namespace brevantix::windows
