#pragma once
// Installing an update on Linux. The update is the new program executable itself (an ELF file, as the
// build produces `brevantix`); it is written beside the running one, flushed, given the same mode, and
// renamed over it, so the path holds the old program or the new one at every moment. The running process
// keeps its old image until it restarts. A copy the system's package manager owns is left to it.

#include <filesystem>

#include "plataforma/linux/copia_del_sistema.hpp"
#include "plataforma/servicios/instalador.hpp"

namespace brevantix::linux_gtk {

// The refusal for such a copy; nothing is written.
inline constexpr std::string_view copia_del_sistema_texto =
    "Esta copia de Brevantix la actualiza el gestor de paquetes del sistema: instala la nueva versión con él.";

class InstaladorLinux : public Instalador {
 public:
  // `ejecutable`: the path to replace, taken when the program started; a failure text when it is unknown.
  // `raiz`: the system's root (see copia_del_sistema).
  explicit InstaladorLinux(Resultado<std::filesystem::path> ejecutable, std::filesystem::path raiz = "/");
  Hecho instalar(std::string_view actualizacion) override;

 private:
  Resultado<std::filesystem::path> ejecutable_;
  std::filesystem::path raiz_;
};

}  // namespace brevantix::linux_gtk
