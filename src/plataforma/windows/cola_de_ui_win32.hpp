#pragma once
// The UI thread's work queue on Windows: a hidden message-only window of the UI thread, woken with one
// posted message per burst, so work runs from the thread's message loop (modal loops of window moves and
// resizes included). The one way any thread reaches the windows.

#include <windows.h>

#include <functional>
#include <memory>
#include <thread>

#include "plataforma/comun/pendientes_de_ui.hpp"
#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::windows {

class ColaDeUiWin32 final : public HiloUi {
 public:
  // The calling thread becomes the UI thread; it must run a message loop for work to run.
  static Resultado<std::shared_ptr<ColaDeUiWin32>> crear();
  ~ColaDeUiWin32() override;
  ColaDeUiWin32(const ColaDeUiWin32&) = delete;
  ColaDeUiWin32& operator=(const ColaDeUiWin32&) = delete;

  bool en_hilo_ui() const override;
  void publicar(std::function<void()> trabajo) override;
  // The run loop has ended: queued work is destroyed without running, and so is anything posted later.
  // UI thread only (the hidden window is the thread's).
  void cerrar();

 private:
  ColaDeUiWin32() = default;
  static LRESULT CALLBACK procedimiento(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l);

  std::thread::id hilo_ui_ = std::this_thread::get_id();
  HWND ventana_ = nullptr;  // read by posters only before the queue closes; cleared after
  PendientesDeUi pendientes_;
};

}  // namespace brevantix::windows
