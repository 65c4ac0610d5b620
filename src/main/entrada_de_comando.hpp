#pragma once
// What a subsystem declares for each command it offers the pages: its name, its argument keys in order, how
// it runs, the permission that allows it, and its body. The program's index, dispatcher and permission
// lists are all read from these entries.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "atajos/atajos.hpp"
#include "plataforma/servicios/shell.hpp"
#include "salida/sitio.hpp"

namespace brevantix {

struct Plataforma;
struct ServiciosDeAtajos;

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

using ValorDeArgumento =
    std::variant<std::string, bool, std::vector<AtajoDeEfecto>, std::vector<std::uint8_t>, Sitio>;
// One value per argument key, in the entry's order and of its type.
using Argumentos = std::vector<ValorDeArgumento>;

// What a command's body may use while the program runs.
struct ServiciosDeComandos {
  Plataforma& plataforma;
  ServiciosDeAtajos& atajos;
};

using CuerpoDeEntrada = Respuesta (*)(const ServiciosDeComandos& servicios, const Argumentos& argumentos);

struct Comando {
  std::string_view nombre;
  std::span<const Argumento> argumentos;
  Ejecucion ejecucion;
  std::string_view permiso;
  CuerpoDeEntrada cuerpo;
};

// The value of argument `i`, of the type its entry declares.
template <class T>
const T& argumento(const Argumentos& a, std::size_t i) {
  return std::get<T>(a[i]);
}

// null on success.
inline Respuesta nulo_o_fallo(const Hecho& hecho) {
  if (!hecho) return fallo(hecho.error());
  return JsonOrdenado(nullptr);
}

}  // namespace brevantix
