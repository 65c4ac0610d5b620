#pragma once
// The GTK 3 + WebKitGTK 4.1 engine: one web context, a toplevel window and web view per native view, the
// GLib main loop and its UI queue. Construct it on the thread that will run the loop.

#include <webkit2/webkit2.h>

#include <memory>

#include "plataforma/shell/ajustes_del_shell.hpp"
#include "plataforma/gtk/cola_de_ui_gtk.hpp"
#include "plataforma/shell/motor.hpp"

namespace brevantix::linux_gtk {

class MotorGtk final : public Motor {
 public:
  explicit MotorGtk(AjustesDelShell ajustes);
  ~MotorGtk() override;
  MotorGtk(const MotorGtk&) = delete;
  MotorGtk& operator=(const MotorGtk&) = delete;

  BREVANTIX_OPERACIONES_DEL_MOTOR

 private:
  AjustesDelShell ajustes_;
  std::shared_ptr<ColaDeUiGtk> cola_;
  WebKitWebContext* contexto_ = nullptr;
  GMainLoop* bucle_ = nullptr;
};

}  // namespace brevantix::linux_gtk
