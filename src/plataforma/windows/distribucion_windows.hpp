#pragma once
// A combination on a Windows keyboard layout: its hot key and whether it types, as pure functions of what
// the layout answers, so that layouts a machine cannot load are judged by their answers alone.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "plataforma/servicios/atajos_globales.hpp"

namespace brevantix::windows {

struct RespuestasDeDistribucion {
  // The virtual key the layout puts on a scan code (MapVirtualKeyEx); 0 for none.
  std::function<unsigned(unsigned escaneo)> vk;
  // What the key types with AltGr held (Ctrl and Alt, as Windows reports AltGr), and Shift when asked
  // (ToUnicodeEx), as UTF-16; empty for nothing. A dead key answers its spacing form.
  std::function<std::u16string(unsigned vk, unsigned escaneo, bool shift)> con_altgr;
};

// The system's answers for the keyboard layout `distribucion` (an HKL), the keyboard state left alone.
RespuestasDeDistribucion respuestas_de(void* distribucion);

// RegisterHotKey's modifier flags, without auto-repeat.
unsigned modificadores_win32(std::uint8_t modificadores);

// The hot key of a combination on that layout; none when it has no such key.
std::optional<TeclaNativa> tecla_nativa_en(const Combinacion& combinacion, const RespuestasDeDistribucion& distribucion);

// AltGr is Ctrl+Alt on Windows: a combination of exactly Ctrl and Alt, with or without Shift, types what
// the layout puts on its key at that level. True when that is a character (not a control code).
bool escribe_con_altgr(const Combinacion& combinacion, const RespuestasDeDistribucion& distribucion);

}  // namespace brevantix::windows
