#pragma once
// Installing an update on Linux. The update is the new program executable itself (an ELF file, as the
// build produces `brevantix`); it is written beside the running one, flushed, given the same mode, and
// renamed over it, so the path holds the old program or the new one at every moment. The running process
// keeps its old image until it restarts.

#include <filesystem>

#include "plataforma/instalador.hpp"

namespace brevantix::linux_gtk {

class InstaladorLinux : public Instalador {
 public:
  // `ejecutable`: the path to replace, taken when the program started; a failure text when it is unknown.
  explicit InstaladorLinux(Resultado<std::filesystem::path> ejecutable);
  Hecho instalar(std::string_view actualizacion) override;

 private:
  Resultado<std::filesystem::path> ejecutable_;
};

}  // namespace brevantix::linux_gtk
