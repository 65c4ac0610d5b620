#pragma once
// Single instance on Win32: a named mutex in the logon session's namespace says who runs, and a named pipe
// of that copy carries the hand-over. A later copy lets the running one take the foreground, sends its
// start and waits until the running copy's UI thread has handled it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/servicios/instancia_unica.hpp"

namespace brevantix::windows {

class InstanciaUnicaWindows final : public InstanciaUnica {
 public:
  explicit InstanciaUnicaWindows(HiloUi& ui);
  ~InstanciaUnicaWindows() override;

  Resultado<Papel> iniciar(std::string_view identificador, std::function<void()> al_segundo_arranque) override;
  void liberar() override;

 private:
  void escuchar_en(void* tubo);  // the pipe's thread: one later start at a time

  HiloUi& ui_;
  void* mutex_ = nullptr;  // HANDLE, held while this copy runs
  std::wstring tubo_;
  std::function<void()> al_segundo_arranque_;
  std::atomic<bool> terminando_ = false;
  std::thread escucha_;
};

}  // namespace brevantix::windows
