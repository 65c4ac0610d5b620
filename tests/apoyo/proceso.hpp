#pragma once
// Running the outside programs the credential-store tests need (secret-tool, dbus-daemon, gnome-keyring,
// the store probe), each with its own environment and a time limit, so that no test can hang.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brevantix::prueba {

// Variables to set (a value) or to remove (nullopt) in the child's environment.
using CambiosDeEntorno = std::map<std::string, std::optional<std::string>>;

struct Salida {
  int estado = -1;           // exit status; -1 when killed
  bool a_tiempo = true;      // false: killed at the time limit
  std::string salida;        // standard output
  std::string errores;       // standard error
  std::chrono::milliseconds duracion{};
};

Salida ejecutar(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno = {},
                const std::string& entrada = {}, std::chrono::seconds limite = std::chrono::seconds(20));

// A program left running: its standard output can be read line by line; it is ended when this goes.
class ProcesoEnMarcha {
 public:
  ProcesoEnMarcha(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno,
                  const std::optional<std::string>& entrada);
  ProcesoEnMarcha(const ProcesoEnMarcha&) = delete;
  ProcesoEnMarcha& operator=(const ProcesoEnMarcha&) = delete;
  ~ProcesoEnMarcha();

  // The next line of its output (without the newline), or nothing at the time limit or end of output.
  std::optional<std::string> leer_linea(std::chrono::seconds limite);

 private:
  pid_t pid_ = -1;
  int salida_ = -1;
  std::string pendiente_;
};

// A temporary directory, removed with its contents when this goes.
class DirectorioTemporal {
 public:
  DirectorioTemporal();
  DirectorioTemporal(const DirectorioTemporal&) = delete;
  DirectorioTemporal& operator=(const DirectorioTemporal&) = delete;
  ~DirectorioTemporal();
  const std::string& ruta() const { return ruta_; }

 private:
  std::string ruta_;
};

}  // namespace brevantix::prueba
