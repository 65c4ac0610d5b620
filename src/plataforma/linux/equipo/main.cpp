// brevantix-equipo: prints the machine's graphics adapters and installed memory for the machine report,
// one "G:" + name line per display controller and one "M:" + bytes line ("M:" alone when the firmware
// tables cannot be read).
#include <cstdio>

#include "plataforma/linux/equipo/graficas_pci.hpp"
#include "plataforma/linux/equipo/memoria_smbios.hpp"

int main() {
  // Memory first: libpci ends the process on a bus it cannot read.
  if (const auto memoria = brevantix::memoria_de_smbios("/sys/firmware/dmi/entries")) {
    std::printf("M:%llu\n", static_cast<unsigned long long>(*memoria));
  } else {
    std::printf("M:\n");
  }
  std::fflush(stdout);
  for (const auto& nombre : brevantix::graficas_pci()) std::printf("G:%s\n", nombre.c_str());
  return 0;
}
