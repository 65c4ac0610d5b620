#pragma once
// Child processes for the end-to-end tests: the program under test (output captured in files) and the
// desktop tools the tests read windows with.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brevantix::e2e {

class Proceso {
 public:
  // Starts argv[0] with the current environment plus `entorno_extra` ("NAME=value" entries win, a bare
  // "NAME" removes the variable);
  // standard output and error go to `carpeta`/`nombre`.out and .err.
  Proceso(const std::vector<std::string>& argv, const std::vector<std::string>& entorno_extra,
          const std::filesystem::path& carpeta, const std::string& nombre);
  ~Proceso();  // terminar()
  Proceso(const Proceso&) = delete;
  Proceso& operator=(const Proceso&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status (128 + N when killed by signal N), or nothing if it is still running after `espera`.
  std::optional<int> esperar(std::chrono::milliseconds espera);
  bool vivo();
  // SIGTERM, then SIGKILL after a grace period; reaps the child.
  void terminar();

  std::string salida() const;   // standard output so far
  std::string errores() const;  // standard error so far

 private:
  pid_t pid_ = -1;
  std::optional<int> estado_;
  std::filesystem::path ruta_salida_, ruta_errores_;
};

struct Ejecucion {
  int estado = -1;  // exit status; -1 when it could not run or timed out
  std::string salida;
};
// Runs a short tool to its end (killed after `espera`) and gives its standard output.
Ejecucion ejecutar(const std::vector<std::string>& argv, std::chrono::milliseconds espera = std::chrono::seconds(10));

}  // namespace brevantix::e2e
