#include "dobles/carpetas_doble.hpp"

namespace brevantix::dobles {

CarpetasDoble::CarpetasDoble() {
  carpeta_de_datos = raiz / "datos";
  carpeta_local = raiz / "local";
  carpeta_de_perfil = raiz / "perfil";
  carpeta_de_descargas = raiz / "perfil" / "Descargas";
  std::filesystem::create_directories(*carpeta_de_descargas);
}

}  // namespace brevantix::dobles
