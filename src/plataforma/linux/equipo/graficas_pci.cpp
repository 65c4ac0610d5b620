#include "plataforma/linux/equipo/graficas_pci.hpp"

extern "C" {
#include <pci/pci.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace brevantix {
namespace {

bool es_pantalla(std::uint16_t clase) { return clase == 0x0300 || clase == 0x0302 || clase == 0x0380; }

[[noreturn]] void sin_bus(char*, ...) {
  std::fflush(stdout);
  std::_Exit(0);  // no adapters to tell about; what was printed stands
}
void callar(char*, ...) {}

}  // namespace

std::vector<std::string> graficas_pci() {
  pci_access* acceso = pci_alloc();
  acceso->error = sin_bus;
  acceso->warning = callar;
  acceso->debug = callar;
  pci_init(acceso);
  pci_scan_bus(acceso);

  std::vector<pci_dev*> dispositivos;
  for (pci_dev* d = acceso->devices; d; d = d->next) {
    pci_fill_info(d, PCI_FILL_IDENT | PCI_FILL_CLASS);
    if (es_pantalla(d->device_class)) dispositivos.push_back(d);
  }
  std::ranges::sort(dispositivos, {}, [](const pci_dev* d) { return std::tuple(d->domain, d->bus, d->dev, d->func); });

  std::vector<std::string> nombres;
  for (const pci_dev* d : dispositivos) {
    char nombre[512];
    nombres.emplace_back(pci_lookup_name(acceso, nombre, sizeof nombre, PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE,
                                         d->vendor_id, d->device_id));
  }
  pci_cleanup(acceso);
  return nombres;
}

}  // namespace brevantix
