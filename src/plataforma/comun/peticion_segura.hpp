#pragma once
// What every HTTP backend checks before a request's texts reach a C API. Those APIs take C strings: a NUL
// would cut the address or a header where it stands (the rest silently dropped, the request sent to
// another place), and a line break inside a header would start another one.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// True when the text holds a C0 control character (NUL included) or DEL.
bool con_controles(std::string_view texto);

// "URL rejected: the address holds a control character": an address with any C0 control or DEL is
// invalid, whatever a URL parser would strip or escape from it.
Hecho comprobar_direccion(std::string_view direccion);

// The address, the method and every header name and value, none with a control character (a header value
// may hold a tab, as HTTP allows).
Hecho comprobar_peticion(std::string_view metodo, std::string_view direccion,
                         const std::vector<std::pair<std::string, std::string>>& cabeceras);

}  // namespace brevantix
