#pragma once
// Where control crosses from a thread pool, the GLib main loop or the UI queue into our code, an exception
// must not end the program: it becomes the command's failure text when a caller waits for one, and a line
// on standard error when nobody does.

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// The text of the exception being handled: its what() when it has one.
std::string texto_de_la_excepcion_en_curso() noexcept;

// Writes "brevantix: exception in <donde>: <text>" for the exception being handled.
void anotar_excepcion_en_curso(std::string_view donde) noexcept;

// Runs `f`; an exception it lets out is noted and goes no further.
template <class F>
void con_barrera(std::string_view donde, F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (...) {
    anotar_excepcion_en_curso(donde);
  }
}

// Runs `f`, which gives a Resultado; an exception it lets out becomes that Resultado's failure.
template <class F>
auto resultado_con_barrera(F&& f) noexcept -> std::invoke_result_t<F> {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    return fallo("error interno: " + texto_de_la_excepcion_en_curso());
  }
}

}  // namespace brevantix
