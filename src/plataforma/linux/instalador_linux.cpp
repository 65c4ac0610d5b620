#include "plataforma/linux/instalador_linux.hpp"

#include <elf.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/linux/copia_del_sistema.hpp"
#include "plataforma/posix/error_del_sistema_posix.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr std::string_view lead = "could not install the update: ";

std::string del_sistema(std::string_view que) { return std::string(lead) + posix::error_del_sistema(que); }

#if defined(__x86_64__)
constexpr unsigned char clase_propia = ELFCLASS64;
constexpr std::uint16_t maquina_propia = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned char clase_propia = ELFCLASS64;
constexpr std::uint16_t maquina_propia = EM_AARCH64;
#else
#error "no ELF machine for this processor"
#endif

// The ELF header must name this program's word size, byte order and processor.
Hecho para_esta_maquina(std::string_view elf) {
  if (elf.size() < sizeof(Elf64_Ehdr)) return fallo("its ELF header is incomplete");
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(elf[i]); };
  if (byte(EI_CLASS) != clase_propia || byte(EI_DATA) != ELFDATA2LSB) {
    return fallo("it is built for another machine (ELF class " + std::to_string(byte(EI_CLASS)) + ", data " +
                 std::to_string(byte(EI_DATA)) + ")");
  }
  constexpr std::size_t en = offsetof(Elf64_Ehdr, e_machine);
  const auto maquina = static_cast<std::uint16_t>(byte(en) | (byte(en + 1) << 8));  // little-endian, checked above
  if (maquina != maquina_propia) {
    return fallo("it is built for another machine (ELF machine " + std::to_string(maquina) + ", this one is " +
                 std::to_string(maquina_propia) + ")");
  }
  return {};
}

}  // namespace

InstaladorLinux::InstaladorLinux(Resultado<std::filesystem::path> ejecutable, std::filesystem::path raiz)
    : ejecutable_(std::move(ejecutable)), raiz_(std::move(raiz)) {}

Hecho InstaladorLinux::instalar(std::string_view actualizacion) {
  if (!ejecutable_) return fallo(std::string(lead) + ejecutable_.error());
  if (copia_del_sistema(*ejecutable_, raiz_)) return fallo(std::string(copia_del_sistema_texto));
  // A build for another system or another processor would leave a program that cannot start.
  if (!actualizacion.starts_with(ELFMAG)) return fallo(std::string(lead) + "it is not a Linux executable");
  if (auto maquina = para_esta_maquina(actualizacion); !maquina) return fallo(std::string(lead) + maquina.error());
  const std::filesystem::path& destino = *ejecutable_;

  struct stat actual {};
  if (::stat(destino.c_str(), &actual) != 0) return fallo(del_sistema(destino.string()));

  // Same directory, same mode, renamed into place: the running program keeps its open copy.
  if (auto hecho = escribir_archivo_atomico(destino, actualizacion, static_cast<std::filesystem::perms>(actual.st_mode & 0777));
      !hecho) {
    return fallo(std::string(lead) + hecho.error());
  }
  return {};
}

}  // namespace brevantix::linux_gtk
