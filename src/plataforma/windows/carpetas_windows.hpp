#pragma once
// The user's folders as the shell's known folders.

#include "plataforma/servicios/carpetas.hpp"

namespace brevantix::windows {

class CarpetasWindows final : public Carpetas {
 public:
  std::optional<std::filesystem::path> datos() override;          // RoamingAppData
  std::optional<std::filesystem::path> datos_locales() override;  // LocalAppData
  std::optional<std::filesystem::path> descargas() override;      // Downloads
  std::optional<std::filesystem::path> perfil() override;         // Profile
};

}  // namespace brevantix::windows
