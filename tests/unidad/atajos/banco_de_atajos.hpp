#pragma once
// The shortcut subsystem over doubles, with its log lines and events collected.

#include <mutex>
#include <string>
#include <vector>

#include "atajos/servicios.hpp"
#include "dobles/atajos_globales_doble.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/http_doble.hpp"
#include "dobles/llavero_en_memoria.hpp"

namespace brevantix::pruebas {

struct BancoDeAtajos {
  // The double's answers log and send events through the members below.
  ~BancoDeAtajos() { http.esperar(); }

  std::vector<std::string> lineas() {
    std::lock_guard l(cerrojo);
    return lineas_;
  }
  std::vector<std::pair<std::string, JsonOrdenado>> eventos() {
    std::lock_guard l(cerrojo);
    return eventos_;
  }

  std::mutex cerrojo;
  std::vector<std::string> lineas_;
  std::vector<std::pair<std::string, JsonOrdenado>> eventos_;

  Atajos estado;
  dobles::AtajosGlobalesDoble servicio;
  dobles::CarpetasDoble carpetas;
  dobles::LlaveroEnMemoria llavero;
  dobles::HttpDoble http;
  AlmacenDeAtajos almacen{carpetas, llavero};
  Bitacora bitacora{carpetas, std::chrono::system_clock::now, [this](std::string_view l) {
                      std::lock_guard g(cerrojo);
                      lineas_.emplace_back(l.substr(9, l.size() - 10));  // without "[atajos] " and "\n"
                    }};
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http,
                      [this](std::string_view e, const JsonOrdenado& c) {
                        std::lock_guard g(cerrojo);
                        eventos_.emplace_back(std::string(e), c);
                      }};
};

}  // namespace brevantix::pruebas
