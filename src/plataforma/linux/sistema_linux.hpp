#pragma once
// Machine facts on Linux: /proc/cpuinfo and the sysfs CPU topology, sysinfo(2), os-release, the
// machine-id files and the kernel's interface list.

#include "plataforma/servicios/sistema.hpp"

namespace brevantix::linux_gtk {

class SistemaLinux final : public Sistema {
 public:
  DatosDelSistema sondear() override;
  // /etc/machine-id, else /var/lib/dbus/machine-id (older systems keep only that one).
  std::optional<std::string> guid_de_la_maquina() override;
  // Interfaces in index order.
  std::optional<std::array<std::uint8_t, 6>> primera_direccion_fisica() override;
};

}  // namespace brevantix::linux_gtk
