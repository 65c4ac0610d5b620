#pragma once
// Our own rule, applied before the shortcut service sees a combination: a modifier that only changes what
// a key types (Shift, Alt) must not turn ordinary typing into a shortcut.

#include <string_view>

namespace brevantix {

inline constexpr std::string_view motivo_de_tecleo =
    "escribe símbolos: se desactivó para que se pueda teclear. Vuelve a grabarlo con Ctrl o Cmd.";

// True when the combination would swallow typing: its parts are judged as the grammar reads them (blanks
// round each part do not count), the key's name exactly as written otherwise.
bool rechazado_por_tecleo(std::string_view atajo);

}  // namespace brevantix
