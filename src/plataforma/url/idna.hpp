#pragma once
// Domain to ASCII for the host parser: an ASCII domain is only lower-cased, "xn--" labels included, as
// browsers do; anything else goes through UTS #46 processing (plataforma/unicode/uts46.hpp).

#include <optional>
#include <string>
#include <string_view>

namespace brevantix::url_detalle {

// nullopt when the domain fails, or when the result is empty.
std::optional<std::string> dominio_a_ascii(std::string_view dominio_utf8);

}  // namespace brevantix::url_detalle
