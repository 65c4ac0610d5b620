#pragma once
// The index of the program's eighteen commands: argument keys in order, how each runs, its permission.

#include <span>
#include <string_view>

namespace brevantix {

enum class TipoDeArgumento {
  texto,
  booleano,
  lista_de_atajos,  // array of AtajoDeEfecto records
  bytes,            // array of integers 0-255
  sitio,            // one of the output positions' names
};

struct Argumento {
  std::string_view clave;
  TipoDeArgumento tipo;
};

// Immediate commands run on the UI thread; background ones as a task of the worker pool, or of the
// blocking pool when their work waits on another process, so that no worker ever waits on it.
enum class Ejecucion { inmediata, en_segundo_plano, bloqueante };

struct Comando {
  std::string_view nombre;
  std::span<const Argumento> argumentos;
  Ejecucion ejecucion;
  std::string_view permiso;
};

std::span<const Comando> comandos_del_programa();

// Exact, case-sensitive match; nullptr for any other name.
const Comando* buscar_comando(std::string_view nombre);

}  // namespace brevantix
