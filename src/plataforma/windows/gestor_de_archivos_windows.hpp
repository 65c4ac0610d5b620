#pragma once
// Showing a saved file selected in Explorer. Nobody waits for Explorer; failing to start it is fine.

#include <string>

#include "plataforma/servicios/procesos.hpp"

namespace brevantix::windows {

class GestorDeArchivosWindows final : public GestorDeArchivos {
 public:
  void mostrar(const std::filesystem::path& archivo) override;
};

// Explorer's command line: `explorer /select,"<path>"`, the path quoted as it is and never escaped
// (Explorer reads its arguments itself, not by the C runtime's rules).
std::wstring linea_del_explorador(const std::filesystem::path& archivo);

}  // namespace brevantix::windows
