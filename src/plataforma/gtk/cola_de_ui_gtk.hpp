#pragma once
// The UI thread's work queue on the GLib default main context: the one way any thread reaches GTK.

#include <functional>
#include <memory>
#include <thread>

#include "plataforma/comun/pendientes_de_ui.hpp"
#include "plataforma/servicios/hilo_ui.hpp"

namespace brevantix::linux_gtk {

class ColaDeUiGtk final : public HiloUi, public std::enable_shared_from_this<ColaDeUiGtk> {
 public:
  // The calling thread becomes the UI thread.
  static std::shared_ptr<ColaDeUiGtk> crear();

  bool en_hilo_ui() const override;
  void publicar(std::function<void()> trabajo) override;
  // The run loop has ended: queued work is destroyed without running, and so is anything posted later.
  void cerrar();

 private:
  ColaDeUiGtk() = default;

  std::thread::id hilo_ui_ = std::this_thread::get_id();
  PendientesDeUi pendientes_;
};

}  // namespace brevantix::linux_gtk
