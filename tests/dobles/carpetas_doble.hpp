#pragma once
// The user's folders inside a fresh temporary directory, removed at the end; each can be made unavailable.

#include <filesystem>
#include <optional>

#include "apoyo/carpeta_temporal.hpp"
#include "plataforma/servicios/carpetas.hpp"

namespace brevantix::dobles {

class CarpetasDoble : public Carpetas {
 public:
  CarpetasDoble();

 private:
  prueba::CarpetaTemporal carpeta_;  // first: the others live inside it

 public:
  std::filesystem::path raiz = carpeta_.ruta();
  std::optional<std::filesystem::path> carpeta_de_datos, carpeta_local, carpeta_de_descargas, carpeta_de_perfil;

  std::optional<std::filesystem::path> datos() override { return carpeta_de_datos; }
  std::optional<std::filesystem::path> datos_locales() override { return carpeta_local; }
  std::optional<std::filesystem::path> descargas() override { return carpeta_de_descargas; }
  std::optional<std::filesystem::path> perfil() override { return carpeta_de_perfil; }
};

}  // namespace brevantix::dobles
