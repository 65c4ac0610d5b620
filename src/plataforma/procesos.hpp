#pragma once
// Child processes with their standard output piped to us, and showing a file in the file manager.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "plataforma/resultado.hpp"

namespace brevantix {

// A started program. `leer` may block on one thread while another calls `matar`.
class ProcesoHijo {
 public:
  virtual ~ProcesoHijo() = default;
  virtual Resultado<std::size_t> leer(std::span<char> destino) = 0;  // 0 once the output has closed
  virtual void matar() = 0;
  virtual void esperar() = 0;  // reaps it
};

class Procesos {
 public:
  virtual ~Procesos() = default;
  // `programa` is a full path, never looked up. Standard input and error go to the null device, the
  // output to our pipe, and the child inherits no other descriptor of ours; no window.
  virtual Resultado<std::unique_ptr<ProcesoHijo>> lanzar(const std::filesystem::path& programa,
                                                         std::span<const std::string> argumentos) = 0;
  // A helper program installed beside ours; a failure when where ours is cannot be read.
  virtual Resultado<std::filesystem::path> programa_propio(std::string_view nombre) = 0;
};

class GestorDeArchivos {
 public:
  virtual ~GestorDeArchivos() = default;
  // Shows the file selected; does not wait, and no file manager is not an error.
  virtual void mostrar(const std::filesystem::path& archivo) = 0;
};

}  // namespace brevantix
