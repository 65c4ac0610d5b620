#pragma once
// The system's error text, worded as on Windows: "No space left on device (os error 28)".

#include <string>
#include <string_view>

namespace brevantix::posix {

// The system's text for an errno value, with the value.
std::string texto_de_error(int codigo);
// `que` and the text of the current errno: "open /x: No such file or directory (os error 2)".
std::string error_del_sistema(std::string_view que);

}  // namespace brevantix::posix
