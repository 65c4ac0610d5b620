#pragma once
// Private session buses for the credential-store cases the shared test session cannot show: a bus on which
// nothing provides the Secret Service, and a gnome-keyring of a test's own that can be locked or left
// without a default collection.

#include <optional>
#include <string>
#include <vector>

#include "apoyo/carpeta_temporal.hpp"
#include "apoyo/proceso.hpp"

namespace brevantix::prueba {

// A session bus that starts on demand only the services whose files are given (none: nothing at all).
// The services it starts get the test's display.
class BusPrivado {
 public:
  explicit BusPrivado(const std::vector<std::string>& archivos_de_servicio = {});
  const std::string& direccion() const { return direccion_; }

 private:
  CarpetaTemporal dir_;
  std::optional<ProcesoEnMarcha> daemon_;
  std::string direccion_;
};

// Owns org.freedesktop.secrets on a bus and never answers a call: a Secret Service that hangs.
class ServicioSecretoMudo {
 public:
  explicit ServicioSecretoMudo(const std::string& direccion);
  ~ServicioSecretoMudo();
  ServicioSecretoMudo(const ServicioSecretoMudo&) = delete;
  ServicioSecretoMudo& operator=(const ServicioSecretoMudo&) = delete;

 private:
  void* conexion_ = nullptr;  // GDBusConnection*
};

// gnome-keyring owning org.freedesktop.secrets on its own bus, with its files in a temporary home. With a
// password it has an unlocked login collection as the default; with an empty one, no collection at all.
// Its bus can start the real password prompter on the test display, so a client that asks for a prompt
// waits for a user who never comes.
class GnomeKeyringPrivado {
 public:
  explicit GnomeKeyringPrivado(const std::string& contrasena);
  const std::string& direccion() const { return bus_.direccion(); }
  // The environment for a client of this keyring.
  CambiosDeEntorno entorno() const;
  void bloquear_coleccion_por_omision();
  // Stops the daemon and starts it again with the password, as a new login does.
  void reiniciar();
  // Stops the daemon and starts it again without the password, as after a crash: the login collection
  // is read back from disk, locked.
  void reiniciar_sin_desbloquear();
  // Unlocks the login collection with the password, as logging in does, without a prompt.
  void desbloquear();

 private:
  void arrancar(bool con_contrasena);

  BusPrivado bus_;
  CarpetaTemporal casa_;
  std::string contrasena_;
  std::optional<ProcesoEnMarcha> daemon_;
};

}  // namespace brevantix::prueba
