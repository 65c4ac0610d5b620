#pragma once
// The tests' child processes: outside tools run to their end, programs left running (read line by line, or
// with their output kept in files), each with its own environment changes and a time limit, so that no test
// can hang. One way to start a child, one way to end it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brevantix::prueba {

// Variables to set (a value) or to remove (nullopt) in the child's environment; the rest is inherited.
using CambiosDeEntorno = std::map<std::string, std::optional<std::string>>;

struct Salida {
  int estado = -1;           // exit status; -1 when killed
  bool a_tiempo = true;      // false: killed at the time limit
  std::string salida;        // standard output
  std::string errores;       // standard error
  std::chrono::milliseconds duracion{};
};

// Runs a program (looked up on PATH) to its end, with `entrada` on its standard input; killed, with
// everything it started, at `limite`. Throws when it cannot be started.
Salida ejecutar(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno = {},
                const std::string& entrada = {}, std::chrono::milliseconds limite = std::chrono::seconds(20));
inline Salida ejecutar(const std::vector<std::string>& argumentos, std::chrono::milliseconds limite) {
  return ejecutar(argumentos, {}, {}, limite);
}

// A program left running in a process group of its own: its standard output can be read line by line; it
// and everything it started are ended when this goes.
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

// The program under test, left running: standard output and error go to `carpeta`/`nombre`.out and .err.
// Ended (SIGTERM, then SIGKILL after a grace period) when this goes; what it started is left to it.
class Proceso {
 public:
  Proceso(const std::vector<std::string>& argumentos, const CambiosDeEntorno& entorno,
          const std::filesystem::path& carpeta, const std::string& nombre);
  ~Proceso();  // terminar()
  Proceso(const Proceso&) = delete;
  Proceso& operator=(const Proceso&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status (128 + N when killed by signal N), or nothing if it is still running after `espera`.
  std::optional<int> esperar(std::chrono::milliseconds espera);
  bool vivo();
  void terminar();

  std::string salida() const;   // standard output so far
  std::string errores() const;  // standard error so far

 private:
  pid_t pid_ = -1;
  std::optional<int> estado_;
  std::filesystem::path ruta_salida_, ruta_errores_;
};

}  // namespace brevantix::prueba
