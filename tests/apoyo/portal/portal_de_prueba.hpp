#pragma once
// A desktop with the GlobalShortcuts portal on the test environment's bus: the real xdg-desktop-portal
// frontend, started with a backend folder that names only our backend double (doble_de_atajos.py), and
// the double's controls. Tests using it hold the desktop lock: the frontend owns the bus's one
// org.freedesktop.portal.Desktop name while it runs.

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

typedef struct _GDBusConnection GDBusConnection;

namespace brevantix::prueba {

class PortalDePrueba {
 public:
  PortalDePrueba();
  ~PortalDePrueba();
  PortalDePrueba(const PortalDePrueba&) = delete;
  PortalDePrueba& operator=(const PortalDePrueba&) = delete;

  // Empty once the frontend offers GlobalShortcuts through the double; else what failed.
  const std::string& error() const { return error_; }

  // The double's controls (see doble_de_atajos.py).
  void modo(std::string_view modo);
  void soltar();
  void activar(std::string_view id);
  void desactivar(std::string_view id);
  void cambiar(const nlohmann::json& atajos);  // [[id, trigger], ...]
  nlohmann::json llamadas();
  // The calls of one method, in order.
  nlohmann::json llamadas(std::string_view metodo);

 private:
  void controlar(const char* metodo, std::string_view argumento = {}, bool con_argumento = true);

  std::filesystem::path carpeta_;
  GDBusConnection* bus_ = nullptr;
  pid_t doble_ = -1;
  pid_t frontal_ = -1;
  std::string error_;
};

// Waits (iterating GLib's default main context) until `hecho` holds or 20 seconds pass; gives `hecho()`.
bool esperar_en_el_bucle(const std::function<bool()>& hecho);

}  // namespace brevantix::prueba
