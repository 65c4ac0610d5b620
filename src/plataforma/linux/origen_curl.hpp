#pragma once
// The origin libcurl connects to for an address, in the one form connections are matched by.

#include <optional>
#include <string>

namespace brevantix::linux_gtk {

// "https://host:port" (host in lower case, the port always written) for an https address; nothing for any
// other scheme or an address libcurl cannot read.
std::optional<std::string> origen_https(const std::string& direccion);

}  // namespace brevantix::linux_gtk
