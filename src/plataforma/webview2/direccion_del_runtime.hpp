#pragma once
// An address in the form the WebView2 runtime reports it back (a navigation's Uri, the view's Source).
// The runtime registers our scheme with a host part and treats it as it treats http: the host lower-cased,
// an empty path made "/", dot segments resolved. Our parser keeps a non-special scheme's host and path as
// written, so the two forms of the same load differ unless both are put in this one.

#include <string>
#include <string_view>

namespace brevantix::windows {

// `esquema_propio` is the program's registered scheme ("brevantix"); unparseable text comes back as it is.
std::string direccion_del_runtime(std::string_view direccion, std::string_view esquema_propio);

}  // namespace brevantix::windows
