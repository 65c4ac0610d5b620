#pragma once
// The global shortcut service: system-wide key combinations whose presses reach one handler on the UI
// thread, one press per key-down without auto-repeat.

#include <cstdint>
#include <functional>
#include <string>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

enum Modificador : std::uint8_t {
  control = 1 << 0,
  alt = 1 << 1,
  shift = 1 << 2,
  super = 1 << 3,
};

// A shortcut value: a set of modifiers and one key, named by its KeyboardEvent code ("KeyA", "F5").
struct Combinacion {
  std::uint8_t modificadores = 0;
  std::string tecla;
  bool operator==(const Combinacion&) const = default;
};

enum class EstadoDeTecla { pulsada, soltada };

using ManejadorDePulsaciones = std::function<void(const Combinacion&, EstadoDeTecla)>;

class AtajosGlobales {
 public:
  virtual ~AtajosGlobales() = default;
  // Installs the one press handler; called once while the application is built.
  virtual Hecho iniciar(ManejadorDePulsaciones manejador) = 0;
  // Releases every shortcut this program registered.
  virtual Hecho quitar_todos() = 0;
  // Releases one shortcut this program registered; one it does not hold is no failure. The others stay
  // registered all along.
  virtual Hecho quitar(const Combinacion& combinacion) = 0;
  // Failure texts: "HotKey already registered: ...", "Unable to register hotkey: ...", or the system's.
  virtual Hecho registrar(const Combinacion& combinacion) = 0;
};

}  // namespace brevantix
