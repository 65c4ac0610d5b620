// One operation of the real Linux credential store, in a process of its own, so that a test can point it at
// another session bus (each process connects to its session bus once, from its environment).
//   sonda_del_llavero <servicio> <cuenta> fijar|leer|borrar     (fijar takes the secret on standard input)
// Prints "hecho" (and, for leer, the secret on the next line) or "fallo <kind>" and the description.
//   sonda_del_llavero <servicio> acceso olvidar_clave
// The command as the panel calls it, on <servicio> instead of the program's own: "hecho", or "fallo orden"
// and the command's error text.
//   sonda_del_llavero <servicio> <cuenta> varias <paso>...
// Several steps on one store, as the program makes them over its life; a step is fijar=<secreto>, leer,
// borrar, olvidar_clave, or esperar=<archivo> (until the file exists, so that a test can change the
// keyring between two steps). One line per step: "hecho[ <secreto>]" or "fallo <kind> <description>".
#include <chrono>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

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

std::string linea(const brevantix::FalloDelLlavero& f) {
  return "fallo " + std::string(nombre(f.tipo)) + " " + f.descripcion;
}

std::string paso(brevantix::Llavero& llavero, const std::string& servicio, const std::string& cuenta,
                 std::string_view orden) {
  if (orden.starts_with("esperar=")) {
    const std::filesystem::path archivo(orden.substr(8));
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(archivo)) {
      if (std::chrono::steady_clock::now() > fin) return "fallo esperar";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "hecho";
  }
  if (orden == "olvidar_clave") {
    LlaveroConOtroServicio otro(llavero, servicio);
    auto r = brevantix::olvidar_clave(otro);
    return r ? "hecho" : "fallo orden " + r.error();
  }
  auto entrada = llavero.abrir(servicio, cuenta);
  if (!entrada) return linea(entrada.error());
  if (orden.starts_with("fijar=")) {
    auto r = (*entrada)->fijar(orden.substr(6));
    return r ? "hecho" : linea(r.error());
  }
  if (orden == "leer") {
    auto r = (*entrada)->leer();
    return r ? "hecho " + *r : linea(r.error());
  }
  if (orden == "borrar") {
    auto r = (*entrada)->borrar();
    return r ? "hecho" : linea(r.error());
  }
  return "fallo paso desconocido";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string_view(argv[3]) == "varias") {
    brevantix::LlaveroSecret llavero;
    for (int i = 4; i < argc; ++i) std::cout << paso(llavero, argv[1], argv[2], argv[i]) << std::endl;
    return 0;
  }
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
