#pragma once
// The demo site's pages, styles and scripts, compiled into the server from demo/sitio/.

#include <string_view>

namespace brevantix::demo {

// The file's bytes; empty when there is no such file.
std::string_view archivo_del_sitio(std::string_view nombre);

}  // namespace brevantix::demo
