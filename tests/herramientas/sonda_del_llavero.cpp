// One operation of the real Linux credential store, in a process of its own, so that a test can point it at
// another session bus (each process connects to its session bus once, from its environment).
//   sonda_del_llavero <servicio> <cuenta> fijar|leer|borrar     (fijar takes the secret on standard input)
// Prints "hecho" (and, for leer, the secret on the next line) or "fallo <kind>" and the description.
//   sonda_del_llavero <servicio> acceso olvidar_clave
// The command as the panel calls it, on <servicio> instead of the program's own: "hecho", or "fallo orden"
// and the command's error text.
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "llavero/comandos_de_clave.hpp"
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

// The commands open the program's own service; a probe keeps to the one it was given.
class LlaveroConOtroServicio final : public brevantix::Llavero {
 public:
  LlaveroConOtroServicio(brevantix::Llavero& real, std::string servicio) : real_(real), servicio_(std::move(servicio)) {}
  brevantix::ResultadoDelLlavero<std::unique_ptr<brevantix::EntradaDelLlavero>> abrir(std::string_view,
                                                                                    std::string_view cuenta) override {
    return real_.abrir(servicio_, cuenta);
  }

 private:
  brevantix::Llavero& real_;
  std::string servicio_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "uso: sonda_del_llavero <servicio> <cuenta> fijar|leer|borrar|olvidar_clave\n";
    return 2;
  }
  brevantix::LlaveroSecret llavero;
  const std::string_view operacion = argv[3];
  if (operacion == "olvidar_clave") {
    LlaveroConOtroServicio otro(llavero, argv[1]);
    auto r = brevantix::olvidar_clave(otro);
    std::cout << (r ? "hecho" : "fallo orden\n" + r.error()) << std::flush;
    return 0;
  }
  auto entrada = llavero.abrir(argv[1], argv[2]);
  if (!entrada) return informar(entrada.error());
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
