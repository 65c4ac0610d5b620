#pragma once
// Turning a name proposed by the page into a safe file name: the last path part, a csv or pdf extension,
// and a stem of letters, digits and a few harmless characters that no system treats as a device name.

#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

inline constexpr std::string_view texto_archivo_no_permitido = "Ese archivo no se puede guardar.";
// Copies are numbered up to " (999)"; the stem is short enough for that number within the file system's limit.
inline constexpr int ultimo_numero_de_copia = 999;

struct NombreSeguro {
  std::string tallo;      // never empty
  std::string extension;  // "csv" or "pdf"
};

Resultado<NombreSeguro> nombre_seguro(std::string_view propuesto);

// "tallo.ext" for n = 1, "tallo (n).ext" otherwise.
std::string nombre_numerado(const NombreSeguro& nombre, int n);

}  // namespace brevantix
