#pragma once
// The user's folders by the XDG base and user directories.

#include "plataforma/servicios/carpetas.hpp"

namespace brevantix::linux_gtk {

class CarpetasXdg final : public Carpetas {
 public:
  std::optional<std::filesystem::path> datos() override;           // $XDG_DATA_HOME
  std::optional<std::filesystem::path> datos_locales() override;   // $XDG_STATE_HOME
  std::optional<std::filesystem::path> descargas() override;       // XDG DOWNLOAD, else ~/Downloads
  std::optional<std::filesystem::path> perfil() override;          // home
  std::optional<std::filesystem::path> cache();                     // $XDG_CACHE_HOME
};

}  // namespace brevantix::linux_gtk
