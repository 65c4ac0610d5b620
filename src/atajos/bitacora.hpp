#pragma once
// The shortcut activity log: one time-stamped line per message appended to atajos.log, mirrored on the
// standard output. It never fails towards its caller.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "plataforma/servicios/carpetas.hpp"

namespace brevantix {

class Bitacora {
 public:
  using Reloj = std::function<std::chrono::system_clock::time_point()>;
  using Espejo = std::function<void(std::string_view linea)>;

  explicit Bitacora(Carpetas& carpetas, Reloj reloj = std::chrono::system_clock::now, Espejo espejo = {});

  // Callable from any thread at the same time.
  void anotar(std::string_view mensaje) const;

 private:
  Carpetas& carpetas_;
  Reloj reloj_;
  Espejo espejo_;
};

// A message's text fit for one line: C0 and C1 control characters and DEL written as escapes ("\n",
// "\u001b", "\u009b"), so that no text from a server or a page can start a line or drive a terminal.
// A lone byte 0x80 to 0x9F outside any UTF-8 sequence is written "\x9b". Everything else stays as it is.
std::string sin_controles(std::string_view mensaje);

// "[día D HH:MM:SS] " + message + "\n", in UTC; a clock before 1970 counts as its start. The message
// goes through `sin_controles`.
std::string linea_de_bitacora(std::chrono::system_clock::time_point momento, std::string_view mensaje);

}  // namespace brevantix
