#pragma once
// Showing a saved file selected in the desktop's file manager, through the FileManager1 D-Bus interface
// on the session bus. The call is sent without waiting for any answer; no bus or no file manager is fine.

#include <mutex>

#include "plataforma/servicios/procesos.hpp"

typedef struct _GDBusConnection GDBusConnection;

namespace brevantix::linux_gtk {

class GestorDeArchivosDbus final : public GestorDeArchivos {
 public:
  GestorDeArchivosDbus() = default;
  ~GestorDeArchivosDbus() override;  // sends what is still queued
  GestorDeArchivosDbus(const GestorDeArchivosDbus&) = delete;
  GestorDeArchivosDbus& operator=(const GestorDeArchivosDbus&) = delete;

  void mostrar(const std::filesystem::path& archivo) override;

 private:
  // The shared session connection, kept: dropping the last reference would close it with our call unsent.
  GDBusConnection* bus();

  std::mutex m_;
  GDBusConnection* bus_ = nullptr;
};

}  // namespace brevantix::linux_gtk
