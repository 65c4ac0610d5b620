#pragma once
// The hand-over's channel on Win32: one end of a named pipe opened for overlapped I/O, each call ended by
// its deadline or, sooner, by a stop event.

#include <windows.h>

#include <memory>

#include "plataforma/servicios/entrega_de_arranque.hpp"

namespace brevantix::windows {

class CanalDeTubo final : public CanalDeEntrega {
 public:
  // `parada` (may be null) is a manual-reset event; once set, every wait ends as if its deadline had passed.
  CanalDeTubo(HANDLE tubo, HANDLE parada);

  Hecho escribir(std::string_view bytes, Instante hasta) override;
  Hecho leer(std::string& leido, Instante hasta) override;

 private:
  OVERLAPPED& solapado();
  Hecho esperar(BOOL empezada, Instante hasta, DWORD& bytes);

  struct CerrarHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
  };
  HANDLE tubo_;
  HANDLE parada_;
  std::unique_ptr<void, CerrarHandle> evento_;
  OVERLAPPED solapado_{};
};

}  // namespace brevantix::windows
