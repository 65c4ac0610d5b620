#pragma once
// Domain to ASCII for the host parser: an ASCII domain is only lower-cased; anything else goes through
// ICU's UTS #46 processing, non-transitional, with CheckBidi and CheckJoiners and without the STD3
// rules. ICU cannot switch off CheckHyphens and VerifyDnsLength, so the error bits those two produce
// are ignored here.

#include <optional>
#include <string>
#include <string_view>

namespace brevantix::url_detalle {

// nullopt when the domain fails (any other error ICU reports, or an empty result).
std::optional<std::string> dominio_a_ascii(std::string_view dominio_utf8);

}  // namespace brevantix::url_detalle
