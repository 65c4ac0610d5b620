#pragma once
// The host parser and the serialised forms of its results: a domain, an IPv4 address (dotted decimal,
// from any of the numeric forms), an IPv6 address in brackets (compressed), or an opaque host.

#include <string>
#include <string_view>

namespace brevantix::url_detalle {

// Appends the serialised host to `salida`; false, with `salida` holding anything after its old end, when
// `entrada` is not a host. `opaco` is set for non-special schemes. `entrada` is well-formed UTF-8.
bool analizar_host(std::string& salida, std::string_view entrada, bool opaco);

}  // namespace brevantix::url_detalle
