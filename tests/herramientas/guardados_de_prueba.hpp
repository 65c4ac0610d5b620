#pragma once
// What the kill-during-save trials save: two versions of each of our files, and one report for Downloads.
// Big enough that a save takes several system calls.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "atajos/atajos.hpp"
#include "plataforma/servicios/carpetas.hpp"
#include "salida/recordado.hpp"

namespace brevantix::prueba {

// The user's folders under one given folder.
class CarpetasFijas : public Carpetas {
 public:
  explicit CarpetasFijas(std::filesystem::path raiz) : raiz_(std::move(raiz)) {}
  std::optional<std::filesystem::path> datos() override { return raiz_ / "datos"; }
  std::optional<std::filesystem::path> datos_locales() override { return raiz_ / "locales"; }
  std::optional<std::filesystem::path> descargas() override { return raiz_ / "descargas"; }
  std::optional<std::filesystem::path> perfil() override { return raiz_; }

 private:
  std::filesystem::path raiz_;
};

inline Configuracion configuracion_de_prueba(int version) {
  Configuracion c{{}, "", "https://panel.example/v" + std::to_string(version)};
  for (int i = 0; i < 400; ++i) {
    c.lista.push_back({"Ctrl+Alt+F" + std::to_string(i % 24 + 1), "efecto-" + std::to_string(i),
                       "Efecto número " + std::to_string(i) + (version ? " (nueva)" : " (vieja)")});
  }
  return c;
}

inline Recordado recordado_de_prueba(int version) {
  return version ? Recordado{Sitio::monitor_secundario, true} : Recordado{Sitio::abajo_derecha, std::nullopt};
}

inline std::vector<std::uint8_t> informe_de_prueba() {
  std::vector<std::uint8_t> bytes(1024 * 1024);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  return bytes;
}

}  // namespace brevantix::prueba
