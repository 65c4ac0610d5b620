#pragma once
// The access check: may this page, in this window, call this command? Runs before the dispatcher.

#include <string_view>

#include "plataforma/shell/textos_de_comandos.hpp"

namespace brevantix {

struct EntradaDelIndice;

// `origen` is the sending document's origin ("https://host[:port]", "brevantix://localhost").
bool acceso_permitido(const EntradaDelIndice& entrada, std::string_view ventana, std::string_view origen);
// The same for a name, looked up in the program's index: false for a name outside it.
bool acceso_permitido(std::string_view comando, std::string_view ventana, std::string_view origen);

}  // namespace brevantix
