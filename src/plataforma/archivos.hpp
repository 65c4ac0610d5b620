#pragma once
// Whole-file reads and crash-safe replacement of small files.

#include <filesystem>
#include <string>
#include <string_view>

#include "plataforma/resultado.hpp"

namespace brevantix {

Resultado<std::string> leer_archivo(const std::filesystem::path& ruta);

// Replaces `ruta` with `contenido` so that a crash or a power cut at any moment leaves either the old
// file or the new one: a temporary file in the same directory is written with `permisos`, flushed to disk
// and renamed. A failure names the step and the file: "write /dir/.name.XXXXXX: No space left on device
// (os error 28)"; failing to create the temporary file names the directory.
Hecho escribir_archivo_atomico(const std::filesystem::path& ruta, std::string_view contenido,
                               std::filesystem::perms permisos = std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::owner_write |
                                                                 std::filesystem::perms::group_read |
                                                                 std::filesystem::perms::others_read);

// Appends `bytes` with a single write to a file opened for appending (created when missing), so that
// lines from concurrent writers never mix.
Hecho anexar_a_archivo(const std::filesystem::path& ruta, std::string_view bytes);

}  // namespace brevantix
