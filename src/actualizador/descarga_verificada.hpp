#pragma once
// Downloading an announced update, with progress, and keeping it only once its signature has checked.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "actualizador/lanzamiento.hpp"
#include "plataforma/servicios/descargador.hpp"

namespace brevantix::actualizador {

struct AvisosDeProgreso {
  std::function<void(std::optional<std::uint64_t> longitud)> al_empezar;  // total length when known
  std::function<void(std::size_t bytes)> al_recibir;                      // each chunk
  std::function<void()> al_terminar;                                      // all bytes are in, before verifying
};

// The verified bytes, or why there are none. The body is refused as soon as it is known to pass
// `tamano_maximo`, and the whole download ends at `plazo`.
Resultado<std::string> descargar_verificada(Descargador& descargador, const Lanzamiento& lanzamiento,
                                            std::string_view clave, const AvisosDeProgreso& avisos,
                                            std::uint64_t tamano_maximo, std::chrono::milliseconds plazo);

}  // namespace brevantix::actualizador
