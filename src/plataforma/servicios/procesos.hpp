#pragma once
// Child processes with their standard output piped to us, and showing a file in the file manager.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// A started program. `leer` may block on one thread while another calls `matar`.
class ProcesoHijo {
 public:
  virtual ~ProcesoHijo() = default;
  virtual Resultado<std::size_t> leer(std::span<char> destino) = 0;  // 0 once the output has closed
  virtual void matar() = 0;
  virtual void esperar() = 0;  // reaps it
};

// The program that reports this machine's graphics adapters and memory, and its arguments: a fact of each
// system (on Linux our own helper installed with the program; on Windows a "powershell" query).
struct OrdenDelEquipo {
  std::filesystem::path programa;
  std::vector<std::string> argumentos;
};

class Procesos {
 public:
  virtual ~Procesos() = default;
  // `programa` is a full path, never looked up. Standard input and error go to the null device, the
  // output to our pipe, and the child inherits no other descriptor of ours; no window.
  virtual Resultado<std::unique_ptr<ProcesoHijo>> lanzar(const std::filesystem::path& programa,
                                                         std::span<const std::string> argumentos) = 0;
  // A failure when the program cannot be found (where ours is cannot be read).
  virtual Resultado<OrdenDelEquipo> orden_del_equipo() = 0;
};

class GestorDeArchivos {
 public:
  virtual ~GestorDeArchivos() = default;
  // Shows the file selected; does not wait, and no file manager is not an error.
  virtual void mostrar(const std::filesystem::path& archivo) = 0;
};

}  // namespace brevantix
