#include "plataforma/posix/error_del_sistema_posix.hpp"

#include <cerrno>
#include <system_error>

namespace brevantix::posix {

std::string texto_de_error(int codigo) {
  // The category's message, unlike strerror, is safe from any thread.
  return std::system_category().message(codigo) + " (os error " + std::to_string(codigo) + ")";
}

std::string error_del_sistema(std::string_view que) {
  const int codigo = errno;
  return std::string(que) + ": " + texto_de_error(codigo);
}

}  // namespace brevantix::posix
