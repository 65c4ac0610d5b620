#pragma once
// Whole-file reads and crash-safe replacement of small files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// Far above any configuration we write: a bigger file is not ours and reads as invalid.
inline constexpr std::size_t tamano_maximo_de_archivo_propio = 4 * 1024 * 1024;

// The whole content of the regular file `ruta`, at most `limite` bytes. Anything else — a FIFO, a device,
// a directory, a longer file — is a failure, and reading never waits on a writer.
Resultado<std::string> leer_archivo(const std::filesystem::path& ruta,
                                    std::size_t limite = tamano_maximo_de_archivo_propio);

// Replaces `ruta` with `contenido` so that a crash or a power cut at any moment leaves either the old
// file or the new one: a temporary file in the same directory is written with `permisos`, flushed to disk
// and renamed. A failure names the step and the file: "write /dir/.name.XXXXXX: No space left on device
// (os error 28)"; failing to create the temporary file names the directory.
Hecho escribir_archivo_atomico(const std::filesystem::path& ruta, std::string_view contenido,
                               std::filesystem::perms permisos = std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::owner_write |
                                                                 std::filesystem::perms::group_read |
                                                                 std::filesystem::perms::others_read);

// A new file written whole before it has a name, so that its name never shows a part of it, whenever the
// program is stopped. Once named it stays; a file never named is gone with this object, or with the process
// if it is killed. (Where the file system cannot hold a file without a name, a dot-named temporary stands
// in for it meanwhile.)
class ArchivoNuevo {
 public:
  // Writes `contenido` into a new file of `carpeta`. Failures are the system's text ("No space left on
  // device (os error 28)").
  static Resultado<ArchivoNuevo> escribir(const std::filesystem::path& carpeta, std::span<const std::uint8_t> contenido);
  // Gives the file the name `ruta` (in the same folder): false when that name is taken by anything, links
  // included; nothing is ever replaced.
  Resultado<bool> nombrar(const std::filesystem::path& ruta);

  ArchivoNuevo(ArchivoNuevo&& otro) noexcept;
  ArchivoNuevo& operator=(ArchivoNuevo&&) = delete;
  ~ArchivoNuevo();

 private:
  ArchivoNuevo(std::intptr_t descriptor, std::filesystem::path temporal);
  std::intptr_t descriptor_;  // the file descriptor, or the HANDLE on Windows; -1 for none
  std::filesystem::path temporal_;  // empty when the file has no name
  bool nombrado_ = false;
};

// Removes the temporary files an interrupted `escribir_archivo_atomico` of `ruta` left beside it. For
// start-up, before anything writes there.
void quitar_temporales(const std::filesystem::path& ruta);

// Appends `bytes` with a single write to a file opened for appending (created when missing), so that
// lines from concurrent writers never mix.
Hecho anexar_a_archivo(const std::filesystem::path& ruta, std::string_view bytes);

}  // namespace brevantix
