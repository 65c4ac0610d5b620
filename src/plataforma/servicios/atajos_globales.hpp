#pragma once
// The global shortcut service: system-wide key combinations whose presses reach one handler on the UI
// thread, one press per key-down without auto-repeat.
//
// The front holds the policy every system shares: the registry of combinations and the native keys they
// took, the duplicate check and every failure text. A system adds only the hooks that talk to it: where
// its work runs, how a combination becomes a native key, and the grab and release of one key. A backend
// that binds whole sets at once (a desktop portal) overrides the batch hook instead; one whose system
// answers later says "waiting" first and tells the changes once the answer comes.

#include <cstdint>
#include <functional>
#include <limits>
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

// One combination the registry holds, with the native key it took and a number of its own (a system that
// names its grabs by number uses it). Numbers only grow: one given to a combination is not given to
// another until the backend's range runs out, so a press the system queued for a released shortcut is never
// taken for a later one.
struct AtajoRegistrado {
  Combinacion combinacion;
  TeclaNativa tecla;
  int numero = 0;
};

// What a grab hook answers for one key. `esperando`: the system answers later (a desktop that asks its
// user); the shortcut is not registered until the backend tells it is.
struct Agarre {
  enum class Tipo { puesto, ocupado, rechazado, esperando };
  Tipo tipo = Tipo::puesto;
  std::string detalle;  // for `rechazado`: the system's reason
  static Agarre puesto() { return {}; }
  static Agarre ocupado() { return {Tipo::ocupado, {}}; }
  static Agarre rechazado(std::string detalle) { return {Tipo::rechazado, std::move(detalle)}; }
  static Agarre esperando() { return {Tipo::esperando, {}}; }
};

// A shortcut the system dropped after its keys changed under it (a new keyboard layout).
struct AtajoPerdido {
  Combinacion combinacion;
  bool escribe = false;  // it now types a character, so the typing rule refuses it; `motivo` is empty
  std::string motivo;    // otherwise: why it could not be registered again, as registration words it
  bool operator==(const AtajoPerdido&) const = default;
};

// Told on the UI thread that shortcuts were dropped; `perdidos` says which.
using AvisoDePerdidos = std::function<void()>;

// The failure text of an answer that is not `puesto`; the same texts `registrar_todas` gives.
Hecho resultado_de_agarre(const Agarre& agarre, const Combinacion& combinacion);

// A registration the system decided after `registrar_todas` answered, or took back later: registered
// now (with the trigger the system chose, as it describes it), or not, with the failure text.
struct CambioDeAtajo {
  Combinacion combinacion;
  Hecho estado;
  std::string disparador;  // empty: the system did not say
};

// Told on the service's context. False: the receiver cannot take the changes now (its state is busy); the
// backend tells them again a little later, as they stand then, and changes its registry only once taken.
using ManejadorDeCambios = std::function<bool(std::span<const CambioDeAtajo>)>;

class AtajosGlobales {
 public:
  AtajosGlobales() = default;
  virtual ~AtajosGlobales() = default;
  // The registry stands for what the system holds for this program: never copied.
  AtajosGlobales(const AtajosGlobales&) = delete;
  AtajosGlobales& operator=(const AtajosGlobales&) = delete;
  // Installs the one press handler, the one receiver of late changes (none: nobody listens) and whom to
  // tell about dropped shortcuts; called once while the application is built.
  Hecho iniciar(ManejadorDePulsaciones manejador, ManejadorDeCambios cambios = {}, AvisoDePerdidos al_perder = {});
  // Releases every shortcut this program registered.
  Hecho quitar_todos();
  // Releases one shortcut this program registered; one it does not hold is no failure. The others stay
  // registered all along.
  Hecho quitar(const Combinacion& combinacion);
  // Registers every combination of the list; one outcome each, in order. Failure texts: "HotKey already
  // registered: ..." (taken by this program, by an earlier entry of the list or by another program),
  // "Unable to register hotkey: ..." (no such key here, or the system's reason), "Waiting for the
  // desktop to confirm ..." (the answer comes later, as a change), or the service's own. `descripciones`,
  // one per combination or none: what each shortcut does, for a system that shows it to its user. Each
  // list is the whole of what is asked beyond the registry: anything a backend still waits for from an
  // earlier list and not asked again is dropped.
  std::vector<Hecho> registrar_todas(std::span<const Combinacion> combinaciones,
                                     std::span<const std::string> descripciones = {});
  // A list of one.
  Hecho registrar(const Combinacion& combinacion);
  // Whether each combination types a character on this system as its keyboard is now (on Windows, AltGr
  // is Ctrl+Alt): the typing rule refuses those too. None types when the service cannot work.
  std::vector<bool> escriben(std::span<const Combinacion> combinaciones);
  // The shortcuts the system dropped and that were not registered again since; each is told once.
  std::vector<AtajoPerdido> perdidos();

 protected:
  // For the backend, in its own context: the registry, and the handler to tell presses to.
  const std::vector<AtajoRegistrado>& registrados() const { return registrados_; }
  std::vector<AtajoRegistrado>& registrados_a_cambiar() { return registrados_; }
  const AtajoRegistrado* registrado(const TeclaNativa& tecla) const;
  const AtajoRegistrado* registrado(int numero) const;
  const ManejadorDePulsaciones& manejador() const { return manejador_; }
  const AvisoDePerdidos& aviso_de_perdidos() const { return al_perder_; }

  // After the native keys changed under the registry (a new keyboard layout): releases every shortcut,
  // then registers them all again, each on its new key and with its own number. Releasing all first lets
  // two keys a layout swaps (A and Q on AZERTY) take each other's codes. What types now, has no key or is
  // refused leaves the registry for `perdidos`. Whether any was dropped; in the service's context.
  bool volver_a_registrar();
  // Tells late changes on; true when taken (or nobody listens).
  bool avisar(std::span<const CambioDeAtajo> cambios) const { return !cambios_ || cambios_(cambios); }

  // One shortcut asked for, its native key known and not held by this program.
  struct Pedido {
    const Combinacion& combinacion;
    TeclaNativa tecla;
    int numero;
    std::string_view descripcion;  // empty: none given
  };

  // The batch hooks, whose defaults an override may still call. Binding: each asked-for shortcut, one
  // answer each, in order (called with none too: a list asking nothing new); the default grabs them one
  // by one. Releasing: what could not be released stays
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
  // Whether the combination types a character as the keyboard is now; see `escriben`.
  virtual bool escribe(const Combinacion&) { return false; }
  // The highest number the system takes; numbers go from 1 up to it, then round again through the free ones.
  virtual int ultimo_numero() const { return std::numeric_limits<int>::max(); }
  // After keys left the registry, for what the backend keeps about them.
  virtual void al_soltar() {}

  // The next number to give: the first after the last one given that neither the registry nor `pedidos`
  // uses, round through the backend's range; 0 when every number is in use.
  int numero_libre(std::span<const Pedido> pedidos);

  ManejadorDePulsaciones manejador_;
  AvisoDePerdidos al_perder_;
  ManejadorDeCambios cambios_;
  std::vector<AtajoRegistrado> registrados_;  // in order of their numbers
  std::vector<AtajoPerdido> perdidos_;
  int ultimo_dado_ = 0;
};

}  // namespace brevantix
