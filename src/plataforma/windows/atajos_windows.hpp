#pragma once
// The global shortcut service on Win32: RegisterHotKey on a message-only window owned by a thread of the
// service's own (a hot key belongs to the thread of its window), presses handed to the UI thread,
// auto-repeat suppressed by the system (MOD_NOREPEAT). The system reports presses only, never releases.
// A keyboard layout change re-registers every shortcut on the keys the new layout puts in the same places.

#include <map>
#include <thread>

#include "plataforma/servicios/atajos_globales.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::windows {

class AtajosWindows final : public AtajosGlobales {
 public:
  explicit AtajosWindows(HiloUi& ui);
  ~AtajosWindows() override;
  AtajosWindows(const AtajosWindows&) = delete;
  AtajosWindows& operator=(const AtajosWindows&) = delete;

  Hecho iniciar(ManejadorDePulsaciones manejador) override;
  Hecho quitar_todos() override;
  Hecho quitar(const Combinacion& combinacion) override;
  Hecho registrar(const Combinacion& combinacion) override;

  // Handles the window's own messages; public only so the C window procedure can reach it.
  long long al_recibir_mensaje(unsigned mensaje, unsigned long long w, long long l);

 private:
  struct Registrado {
    Combinacion combinacion;
    unsigned vk;
    unsigned modificadores;
  };

  void atender();  // the service thread: its window and message loop
  Hecho en_hilo_propio(const std::function<Hecho()>& trabajo);
  void seguir_distribucion();  // re-registers everything when the keyboard layout changed

  HiloUi& ui_;
  std::thread hilo_;
  void* ventana_ = nullptr;  // HWND, only touched on the service thread once created
  std::string error_de_inicio_;
  // Below: only on the service thread.
  ManejadorDePulsaciones manejador_;
  void* distribucion_ = nullptr;  // HKL the registered keys were computed for
  std::map<int, Registrado> registrados_;  // by hot-key id; a released id is given again
};

}  // namespace brevantix::windows
