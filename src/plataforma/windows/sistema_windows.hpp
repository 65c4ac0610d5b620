#pragma once
// Machine facts on Windows: the registry (machine GUID, processor brand, system name and version),
// GlobalMemoryStatusEx, GetLogicalProcessorInformationEx and GetAdaptersAddresses.

#include <cstdint>
#include <optional>
#include <string>

#include "plataforma/servicios/sistema.hpp"

namespace brevantix::windows {

class SistemaWindows final : public Sistema {
 public:
  DatosDelSistema sondear() override;
  // HKLM\SOFTWARE\Microsoft\Cryptography "MachineGuid", in the 64-bit registry view.
  std::optional<std::string> guid_de_la_maquina() override;
  // Adapters in GetAdaptersAddresses order.
  std::optional<std::array<std::uint8_t, 6>> primera_direccion_fisica() override;
};

// The system's names from the values of HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion (each may be
// missing). The registry still says "Windows 10" on Windows 11 (build 22000 and later).
struct NombreDeWindows {
  std::optional<std::string> largo;
  std::string de_reserva;
};
NombreDeWindows nombre_de_windows(const std::optional<std::string>& producto, const std::optional<std::string>& compilacion,
                                  std::optional<std::uint32_t> version_mayor);

}  // namespace brevantix::windows
