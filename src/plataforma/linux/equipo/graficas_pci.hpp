#pragma once
// The machine's display controllers (PCI classes 0300 VGA, 0302 3D, 0380 other), named by libpci from the
// pci.ids database as "vendor device", in bus order.

#include <string>
#include <vector>

namespace brevantix {

// libpci ends the process when the bus cannot be read at all; print what must not be lost first.
std::vector<std::string> graficas_pci();

}  // namespace brevantix
