// brevantix-demo: serves the demo panel until SIGINT or SIGTERM.
//   brevantix-demo [--puerto P] [--actualizacion CARPETA [--version-nueva V]]
// P defaults to the port this build was configured with. With --actualizacion the update endpoint offers
// CARPETA/brevantix, signed by CARPETA/brevantix.minisig, as version V (0.6.3 by default).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "demo/servidor.hpp"

int main(int argc, char** argv) {
  using namespace brevantix::demo;
  AjustesDelServidor ajustes;
  std::string carpeta_de_actualizacion;
  std::string version_nueva = "0.6.3";
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--puerto" && i + 1 < argc) {
      const int p = std::atoi(argv[++i]);
      if (p < 1024 || p > 65533) {
        std::cerr << "brevantix-demo: port out of range\n";
        return 2;
      }
      ajustes.puerto = static_cast<std::uint16_t>(p);
    } else if (a == "--actualizacion" && i + 1 < argc) {
      carpeta_de_actualizacion = argv[++i];
    } else if (a == "--version-nueva" && i + 1 < argc) {
      version_nueva = argv[++i];
    } else {
      std::cerr << "usage: brevantix-demo [--puerto P] [--actualizacion CARPETA [--version-nueva V]]\n";
      return 2;
    }
  }

  // Signals are taken by one thread with sigwait, so every other thread must block them first.
  sigset_t senales;
  sigemptyset(&senales);
  sigaddset(&senales, SIGINT);
  sigaddset(&senales, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &senales, nullptr);

  std::mutex salida;
  ajustes.registro = [&salida](const std::string& linea) {
    std::lock_guard l(salida);
    std::cout << linea << std::endl;
  };

  auto servidor = ServidorDemo::iniciar(std::move(ajustes));
  if (!servidor) {
    std::cerr << "brevantix-demo: " << servidor.error() << "\n";
    return 1;
  }
  auto& s = **servidor;
  if (!carpeta_de_actualizacion.empty()) {
    auto oferta = leer_oferta(carpeta_de_actualizacion, version_nueva);
    if (!oferta) {
      std::cerr << "brevantix-demo: " << oferta.error() << "\n";
      return 1;
    }
    s.ofrecer_actualizacion(std::move(*oferta));
  }
  {
    std::lock_guard l(salida);
    std::cout << "Panel de demostración en " << s.origen_panel() << "/ (alterno " << s.origen_alterno()
              << "/; rechazados: " << s.origen_otro_puerto() << "/ y " << s.origen_http() << "/)" << std::endl;
  }

  std::thread([&s, senales] {
    int senal = 0;
    sigwait(&senales, &senal);
    s.detener();
  }).detach();
  s.esperar_fin();
  return 0;
}
