#pragma once
// The updater download's front over a streaming hook that serves from memory: `servir` gives each address
// its answer, and the body is handed over in chunks, as a network delivers it. Plain-HTTP addresses go
// nowhere, as on every system.

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/servicios/descargador.hpp"

namespace brevantix::dobles {

class DescargadorDoble : public Descargador {
 public:
  struct Respuesta {
    long estado = 200;
    std::optional<std::uint64_t> longitud;  // the announced Content-Length, if any
    std::string cuerpo;
  };
  // By default every address answers 200 with an empty body.
  std::function<Resultado<Respuesta>(const PeticionDeDescarga&)> servir = [](const PeticionDeDescarga&) {
    return Resultado<Respuesta>(Respuesta{200, 0, {}});
  };
  std::size_t trozo = 4096;

  std::vector<std::string> pedidas() const {
    std::lock_guard l(cerrojo_);
    return pedidas_;
  }

 private:
  Hecho transferir(const PeticionDeDescarga& p, RecepcionDeDescarga& recepcion) override {
    if (!p.direccion.starts_with("https://")) {
      return fallo(std::string(solo_https) + ": " + p.direccion.substr(0, p.direccion.find(':')) + " is not https");
    }
    {
      std::lock_guard l(cerrojo_);
      pedidas_.push_back(p.direccion);
    }
    auto r = servir(p);
    if (!r) return fallo(r.error());
    if (auto empezada = recepcion.empezar(r->estado, r->longitud); !empezada) return empezada;
    for (std::size_t i = 0; i < r->cuerpo.size(); i += trozo) {
      if (recepcion.cancelada()) return fallo("the transfer was stopped");
      const auto pedazo = std::string_view(r->cuerpo).substr(i, std::min(trozo, r->cuerpo.size() - i));
      if (auto recibido = recepcion.recibir(pedazo); !recibido) return recibido;
    }
    return {};
  }

  mutable std::mutex cerrojo_;
  std::vector<std::string> pedidas_;
};

}  // namespace brevantix::dobles
