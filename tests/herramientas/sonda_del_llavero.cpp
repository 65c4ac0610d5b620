// One operation of the real Linux credential store, in a process of its own, so that a test can point it at
// another session bus (each process connects to its session bus once, from its environment).
//   sonda_del_llavero <servicio> <cuenta> fijar|leer|borrar     (fijar takes the secret on standard input)
// Prints "hecho" (and, for leer, the secret on the next line) or "fallo <kind>" and the description.
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "plataforma/linux/llavero_secret.hpp"

namespace {

std::string_view nombre(brevantix::TipoDeFalloDelLlavero t) {
  using enum brevantix::TipoDeFalloDelLlavero;
  switch (t) {
    case almacen: return "almacen";
    case sin_acceso: return "sin_acceso";
    case demasiado_largo: return "demasiado_largo";
    case sin_entrada: return "sin_entrada";
    case datos_inservibles: return "datos_inservibles";
  }
  return "?";
}

int informar(const brevantix::FalloDelLlavero& f) {
  std::cout << "fallo " << nombre(f.tipo) << "\n" << f.descripcion << std::flush;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "uso: sonda_del_llavero <servicio> <cuenta> fijar|leer|borrar\n";
    return 2;
  }
  brevantix::LlaveroSecret llavero;
  auto entrada = llavero.abrir(argv[1], argv[2]);
  if (!entrada) return informar(entrada.error());
  const std::string_view operacion = argv[3];
  if (operacion == "fijar") {
    std::string secreto(std::istreambuf_iterator<char>(std::cin), {});
    auto r = (*entrada)->fijar(secreto);
    if (!r) return informar(r.error());
    std::cout << "hecho" << std::flush;
  } else if (operacion == "leer") {
    auto r = (*entrada)->leer();
    if (!r) return informar(r.error());
    std::cout << "hecho\n" << *r << std::flush;
  } else if (operacion == "borrar") {
    auto r = (*entrada)->borrar();
    if (!r) return informar(r.error());
    std::cout << "hecho" << std::flush;
  } else {
    return 2;
  }
  return 0;
}
