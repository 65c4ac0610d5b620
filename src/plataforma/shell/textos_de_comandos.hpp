#pragma once
// The failure texts every command surface shares, the program's and the shell's alike; a page tells them
// apart by their exact words, so each is built here only.

#include <string>
#include <string_view>

namespace brevantix {

// "Command X not found"
std::string texto_de_comando_no_encontrado(std::string_view comando);

// "Command X not allowed by ACL"
std::string texto_de_acceso_denegado(std::string_view comando);

// "invalid args for command `name`: detail", for arguments that fail as a whole (nested too deep).
std::string texto_de_argumentos_invalidos(std::string_view comando, std::string_view detalle);

// "invalid args `key` for command `name`: detail"
std::string texto_de_argumento_invalido(std::string_view clave, std::string_view comando, std::string_view detalle);

// "command name missing required key key": the detail of a missing member.
std::string texto_de_clave_ausente(std::string_view comando, std::string_view clave);

}  // namespace brevantix
