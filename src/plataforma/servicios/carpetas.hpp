#pragma once
// The user's folders. Each may be unavailable; callers then skip what needed it.

#include <filesystem>
#include <optional>

namespace brevantix {

class Carpetas {
 public:
  virtual ~Carpetas() = default;
  // The per-user (roaming) application data folder, before the application identifier is joined.
  virtual std::optional<std::filesystem::path> datos() = 0;
  // The per-user local application data folder (logs live under it).
  virtual std::optional<std::filesystem::path> datos_locales() = 0;
  virtual std::optional<std::filesystem::path> descargas() = 0;
  virtual std::optional<std::filesystem::path> perfil() = 0;
};

}  // namespace brevantix
