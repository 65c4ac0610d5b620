#pragma once
// Physical keys to Windows key codes. A key that prints text is found by its scan code (set 1) and
// given the virtual-key code the keyboard layout puts there, so a shortcut stays on the key the streamer
// pressed whatever the layout; every other key has the same virtual-key code on every layout.

#include <functional>
#include <optional>

#include "plataforma/combinaciones/teclas.hpp"

namespace brevantix::windows {

struct CodigoDeTecla {
  unsigned escaneo;  // scan code set 1; 0xE0xx for the extended keys
  unsigned vk_fijo;  // the key's virtual-key code on every layout; 0 when the layout decides it
};

std::optional<CodigoDeTecla> codigo_de_tecla(TeclaFisica tecla);

// The virtual-key code of `tecla` on a layout that puts `vk_del_escaneo(scan code)` on each scan code (what
// MapVirtualKeyEx answers for it); 0 when it has none.
unsigned vk_de_tecla(TeclaFisica tecla, const std::function<unsigned(unsigned escaneo)>& vk_del_escaneo);
// The same under the system's keyboard layout `distribucion` (an HKL).
unsigned vk_de_tecla(TeclaFisica tecla, void* distribucion);

}  // namespace brevantix::windows
