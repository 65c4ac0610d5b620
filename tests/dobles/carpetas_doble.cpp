#include "dobles/carpetas_doble.hpp"

#include <random>
#include <string>

namespace brevantix::dobles {

CarpetasDoble::CarpetasDoble() {
  // A new directory of our own, as mkdtemp makes, on every system.
  std::random_device azar;
  do {
    raiz = std::filesystem::temp_directory_path() / ("brevantix-prueba-" + std::to_string(azar()));
  } while (!std::filesystem::create_directory(raiz));
  carpeta_de_datos = raiz / "datos";
  carpeta_local = raiz / "local";
  carpeta_de_perfil = raiz / "perfil";
  carpeta_de_descargas = raiz / "perfil" / "Descargas";
  std::filesystem::create_directories(*carpeta_de_descargas);
}

CarpetasDoble::~CarpetasDoble() {
  std::error_code e;
  std::filesystem::remove_all(raiz, e);
}

}  // namespace brevantix::dobles
