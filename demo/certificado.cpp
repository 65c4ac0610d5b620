#include "demo/certificado.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace brevantix::demo {

Certificado certificado_de_la_compilacion() { return {BREVANTIX_DEMO_CERTIFICADO, BREVANTIX_DEMO_CLAVE}; }

Hecho asegurar_certificado(const Certificado& c) {
  std::error_code ec;
  if (std::filesystem::exists(c.pem, ec) && std::filesystem::exists(c.clave, ec)) return {};
  if (c.pem.filename() != "demo.pem" || c.clave.filename() != "demo.key" || c.pem.parent_path() != c.clave.parent_path()) {
    return fallo("no certificate at " + c.pem.string() + " (or no key at " + c.clave.string() +
                 "), and only demo.pem/demo.key pairs are made here");
  }
  const std::string generador = BREVANTIX_DEMO_GENERADOR;
  const std::string carpeta = c.pem.parent_path().string();
  char* argv[] = {const_cast<char*>(generador.c_str()), const_cast<char*>(carpeta.c_str()), nullptr};
  pid_t pid = 0;
  if (const int e = posix_spawn(&pid, generador.c_str(), nullptr, nullptr, argv, environ); e != 0) {
    return fallo("cannot run " + generador + ": " + std::strerror(e));
  }
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return fallo(generador + " " + carpeta + " failed");
  return {};
}

}  // namespace brevantix::demo
