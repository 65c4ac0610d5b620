#pragma once
// Standard Base64 with padding (RFC 4648 section 4), over libgpg-error's coder.

#include <optional>
#include <string>
#include <string_view>

namespace brevantix {

std::string a_base64(std::string_view bytes);

// The bytes of `texto` only when it is exactly their canonical encoding: no white space, line breaks, missing or
// extra padding, or stray bits in the last character.
std::optional<std::string> de_base64_estricto(std::string_view texto);

}  // namespace brevantix
