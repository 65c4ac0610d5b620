#include "plataforma/shell/textos_de_comandos.hpp"

namespace brevantix {

std::string texto_de_comando_no_encontrado(std::string_view comando) {
  return "Command " + std::string(comando) + " not found";
}

std::string texto_de_acceso_denegado(std::string_view comando) {
  return "Command " + std::string(comando) + " not allowed by ACL";
}

std::string texto_de_argumentos_invalidos(std::string_view comando, std::string_view detalle) {
  return "invalid args for command `" + std::string(comando) + "`: " + std::string(detalle);
}

std::string texto_de_argumento_invalido(std::string_view clave, std::string_view comando, std::string_view detalle) {
  return "invalid args `" + std::string(clave) + "` for command `" + std::string(comando) + "`: " + std::string(detalle);
}

std::string texto_de_clave_ausente(std::string_view comando, std::string_view clave) {
  return "command " + std::string(comando) + " missing required key " + std::string(clave);
}

}  // namespace brevantix
