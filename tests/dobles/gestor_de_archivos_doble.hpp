#pragma once
// Records every file it was asked to show.

#include <mutex>
#include <vector>

#include "plataforma/servicios/procesos.hpp"

namespace brevantix::dobles {

struct GestorDeArchivosDoble : GestorDeArchivos {
  void mostrar(const std::filesystem::path& archivo) override {
    std::lock_guard cerrojo(m);
    mostrados.push_back(archivo);
  }
  std::mutex m;
  std::vector<std::filesystem::path> mostrados;
};

}  // namespace brevantix::dobles
