#include "apoyo/carpeta_temporal.hpp"

#include <random>
#include <string>

namespace brevantix::prueba {

CarpetaTemporal::CarpetaTemporal(std::string_view prefijo) {
  // A name nobody holds, made as mkdtemp makes it, on every system: create_directory fails on one that exists.
  std::random_device azar;
  do {
    ruta_ = std::filesystem::temp_directory_path() / (std::string(prefijo) + "-" + std::to_string(azar()));
  } while (!std::filesystem::create_directory(ruta_));
}

CarpetaTemporal::~CarpetaTemporal() {
  std::error_code e;
  std::filesystem::remove_all(ruta_, e);
}

}  // namespace brevantix::prueba
