#pragma once
// The global shortcut service on Win32: RegisterHotKey on a message-only window owned by a thread of the
// service's own (a hot key belongs to the thread of its window), presses handed to the UI thread,
// auto-repeat suppressed by the system (MOD_NOREPEAT). The system reports presses only, never releases.
// A keyboard layout change re-registers every shortcut on the keys the new layout puts in the same places;
// a combination that types a character there (AltGr is Ctrl+Alt) is refused. F12 is the debugger's. Ids
// are the registry's numbers, which only grow (up to 0xBFFF, the range of an application's ids): a
// WM_HOTKEY still queued for a released id is ignored.

#include <thread>

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::windows {

class AtajosWindows final : public AtajosGlobales {
 public:
  explicit AtajosWindows(HiloUi& ui);
  ~AtajosWindows() override;

  // Handles the window's own messages; public only so the C window procedure can reach it.
  long long al_recibir_mensaje(unsigned mensaje, unsigned long long w, long long l);

 private:
  Hecho en_contexto(const std::function<Hecho()>& trabajo) override;  // on the service thread
  std::optional<TeclaNativa> tecla_nativa(const Combinacion& combinacion) override;
  Agarre agarrar(const Pedido& pedido) override;
  Hecho soltar(const AtajoRegistrado& atajo) override;
  bool escribe(const Combinacion& combinacion) override;
  int ultimo_numero() const override { return 0xBFFF; }

  void atender();  // the service thread: its window and message loop
  void seguir_distribucion();  // re-registers everything when the keyboard layout changed

  HiloUi& ui_;
  std::thread hilo_;
  void* ventana_ = nullptr;  // HWND, only touched on the service thread once created
  std::string error_de_inicio_;
  // Below: only on the service thread, where the registry's numbers are the hot-key ids.
  void* distribucion_ = nullptr;  // HKL the registered keys were computed for
};

}  // namespace brevantix::windows
