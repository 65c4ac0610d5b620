#pragma once
// The shortcut configuration's records and the shared shortcut state.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace brevantix {

struct AtajoDeEfecto {
  std::string atajo;     // the combination as the panel recorded it, kept exactly
  std::string efectoId;  // "__detener_todo__" stops every effect
  std::string nombre;
  bool operator==(const AtajoDeEfecto&) const = default;
};

// The most shortcuts one configuration may hold. A streamer binds a few dozen effects; 500 is far past any
// real panel and still applies in a moment, while a list of thousands would hold the UI thread for the
// registration of each one.
inline constexpr std::size_t maximo_de_atajos = 500;

struct Configuracion {
  std::vector<AtajoDeEfecto> lista;
  std::string token;    // empty: none
  std::string baseUrl;  // empty: none
  bool operator==(const Configuracion&) const = default;
};

struct AtajoFallido {
  std::string atajo;
  std::string motivo;
  bool operator==(const AtajoFallido&) const = default;
};

// The one shared shortcut state. Hold `cerrojo` to touch the other members; never make a network call,
// send an event or wait for the credential store or the disk while holding it.
struct Atajos {
  std::mutex cerrojo;
  Configuracion configuracion;
  std::vector<std::string> puestos;
  std::vector<AtajoFallido> fallidos;
  std::uint64_t aplicaciones = 0;  // configurations applied so far; tells a save that a later one exists
  // Held by one save at a time (credential store and file), so that saves land in the order applied.
  std::mutex cerrojo_de_guardado;
};

}  // namespace brevantix
