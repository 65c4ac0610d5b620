#pragma once
// The edge between the program's UTF-8 and Win32's UTF-16, and the system's error texts.

#include <filesystem>
#include <string>
#include <string_view>

namespace brevantix::windows {

// Ill-formed input becomes U+FFFD, as the system's own conversion does.
std::wstring a_utf16(std::string_view utf8);
std::string a_utf8(std::wstring_view utf16);

// A path as the program shows and logs it (never the ANSI code page).
std::string texto_de_ruta(const std::filesystem::path& ruta);

// "The system cannot find the file specified. (os error 2)": the system's text for a GetLastError code,
// in the same shape as the Linux build's errno texts.
std::string texto_de_error(unsigned long codigo);
// "<que>: " and the text of GetLastError(), read first so that nothing in between can change it.
std::string error_del_sistema(std::string_view que);

}  // namespace brevantix::windows
