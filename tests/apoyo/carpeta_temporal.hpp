#pragma once
// A fresh folder of a test's own under the system's temporary folder, removed with its contents when this goes.
// Portable: the unit tests' doubles use it on every system.

#include <filesystem>
#include <string_view>

namespace brevantix::prueba {

class CarpetaTemporal {
 public:
  explicit CarpetaTemporal(std::string_view prefijo = "brevantix-prueba");
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  ~CarpetaTemporal();

  const std::filesystem::path& ruta() const { return ruta_; }

 private:
  std::filesystem::path ruta_;
};

}  // namespace brevantix::prueba
