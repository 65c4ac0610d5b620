#pragma once
// The global shortcut service: system-wide key combinations whose presses reach one handler on the UI
// thread, one press per key-down without auto-repeat.
//
// The front holds the policy every system shares: the registry of combinations and the native keys they
// took, the duplicate check and every failure text. A system adds only the hooks that talk to it: where
// its work runs, how a combination becomes a native key, and the grab and release of one key. A backend
// that binds whole sets at once (a desktop portal) overrides the batch hook instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// A key as the system grabs it: its code (an X keycode, a virtual key) and its modifier mask.
struct TeclaNativa {
  unsigned codigo = 0;
  unsigned modificadores = 0;
  bool operator==(const TeclaNativa&) const = default;
};

// One combination the registry holds, with the native key it took and a number of its own (the lowest
// free one from 1: a system that names its grabs by number uses it).
struct AtajoRegistrado {
  Combinacion combinacion;
  TeclaNativa tecla;
  int numero = 0;
};

// What a grab hook answers for one key.
struct Agarre {
  enum class Tipo { puesto, ocupado, rechazado };
  Tipo tipo = Tipo::puesto;
  std::string detalle;  // for `rechazado`: the system's reason
  static Agarre puesto() { return {}; }
  static Agarre ocupado() { return {Tipo::ocupado, {}}; }
  static Agarre rechazado(std::string detalle) { return {Tipo::rechazado, std::move(detalle)}; }
};

class AtajosGlobales {
 public:
  AtajosGlobales() = default;
  virtual ~AtajosGlobales() = default;
  // The registry stands for what the system holds for this program: never copied.
  AtajosGlobales(const AtajosGlobales&) = delete;
  AtajosGlobales& operator=(const AtajosGlobales&) = delete;
  // Installs the one press handler; called once while the application is built.
  Hecho iniciar(ManejadorDePulsaciones manejador);
  // Releases every shortcut this program registered.
  Hecho quitar_todos();
  // Releases one shortcut this program registered; one it does not hold is no failure. The others stay
  // registered all along.
  Hecho quitar(const Combinacion& combinacion);
  // Registers every combination of the list; one outcome each, in order. Failure texts: "HotKey already
  // registered: ..." (taken by this program, by an earlier entry of the list or by another program),
  // "Unable to register hotkey: ..." (no such key here, or the system's reason), or the service's own.
  std::vector<Hecho> registrar_todas(std::span<const Combinacion> combinaciones);
  // A list of one.
  Hecho registrar(const Combinacion& combinacion);

 protected:
  // For the backend, in its own context: the registry, and the handler to tell presses to.
  const std::vector<AtajoRegistrado>& registrados() const { return registrados_; }
  std::vector<AtajoRegistrado>& registrados_a_cambiar() { return registrados_; }
  const AtajoRegistrado* registrado(const TeclaNativa& tecla) const;
  const AtajoRegistrado* registrado(int numero) const;
  const ManejadorDePulsaciones& manejador() const { return manejador_; }

  // One shortcut asked for, its native key known and not held by this program.
  struct Pedido {
    const Combinacion& combinacion;
    TeclaNativa tecla;
    int numero;
  };

  // The batch hooks, whose defaults an override may still call. Binding: each asked-for shortcut, one
  // answer each, in order; the default grabs them one by one. Releasing: what could not be released stays
  // in the registry; the default releases them one by one.
  virtual std::vector<Agarre> agarrar_todas(std::span<const Pedido> pedidos);
  virtual Hecho soltar_todos(std::span<const AtajoRegistrado> atajos);

 private:
  // Runs `trabajo` where the service's state lives (the UI thread, a thread of its own), waiting for it.
  // Every other hook and the registry are reached only from there. A failure: the service cannot work.
  virtual Hecho en_contexto(const std::function<Hecho()>& trabajo) = 0;
  // Sets the service up once, in its context.
  virtual Hecho preparar() { return {}; }
  // Whether shortcuts can be registered at all here; the failure is every entry's.
  virtual Hecho disponible() { return {}; }
  // The native key of a combination; none when the system has no such key.
  virtual std::optional<TeclaNativa> tecla_nativa(const Combinacion& combinacion) = 0;
  // Grabs one key.
  virtual Agarre agarrar(const Pedido& pedido) = 0;
  // Releases one key this program holds.
  virtual Hecho soltar(const AtajoRegistrado& atajo) = 0;
  // After keys left the registry, for what the backend keeps about them.
  virtual void al_soltar() {}

  ManejadorDePulsaciones manejador_;
  std::vector<AtajoRegistrado> registrados_;  // in order of their numbers
};

}  // namespace brevantix
