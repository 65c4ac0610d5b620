#pragma once
// The host parser and the serialised forms of its results: a domain, an IPv4 address (dotted decimal,
// from any of the numeric forms), an IPv6 address in brackets (compressed), or an opaque host.

#include <optional>
#include <string>
#include <string_view>

namespace brevantix::url_detalle {

// The serialised host, or nullopt when `entrada` is not a host. `opaco` is set for non-special schemes.
// `entrada` is well-formed UTF-8.
std::optional<std::string> analizar_host(std::string_view entrada, bool opaco);

}  // namespace brevantix::url_detalle
