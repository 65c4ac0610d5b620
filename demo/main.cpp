// brevantix-demo: serves the demo panel until SIGINT or SIGTERM.
//   brevantix-demo [--puerto P]     (default: the port this build was configured with)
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
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--puerto" && i + 1 < argc) {
      const int p = std::atoi(argv[++i]);
      if (p < 1024 || p > 65533) {
        std::cerr << "brevantix-demo: port out of range\n";
        return 2;
      }
      ajustes.puerto = static_cast<std::uint16_t>(p);
    } else {
      std::cerr << "usage: brevantix-demo [--puerto P]\n";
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
