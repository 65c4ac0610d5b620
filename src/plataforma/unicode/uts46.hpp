#pragma once
// International domain names to ASCII (UTS #46) with the settings browsers use for host names:
// nontransitional, CheckBidi and CheckJoiners on, CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength off.

#include <optional>
#include <string>
#include <string_view>

namespace brevantix::unicode {

// The domain with each non-ASCII label mapped, normalised and written as "xn--" Punycode; nullopt when any
// step records an error. `dominio` is well-formed UTF-8.
std::optional<std::string> dominio_a_ascii(std::string_view dominio);

}  // namespace brevantix::unicode
