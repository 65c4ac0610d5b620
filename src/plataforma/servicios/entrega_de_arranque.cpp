/*
 * Carries out both sides of the hand-over between two copies of the program, as a fixed message
 * answered by a fixed acknowledgement. Both sides read through `leer_entero`, which feeds the
 * channel's pieces to a `LecturaDeEntrega` until the expected text is whole or can no longer
 * match.
 */
#include "plataforma/servicios/entrega_de_arranque.hpp"

namespace brevantix {
namespace {

constexpr std::string_view mensaje = "brevantix: segundo arranque\n";
constexpr std::string_view acuse = "ok\n";

// Reads until `lectura` has its whole text, or until what came can no longer be it.
Hecho leer_entero(CanalDeEntrega& canal, LecturaDeEntrega& lectura, CanalDeEntrega::Instante hasta) {
  std::string trozo;
  for (;;) {
    trozo.clear();
    // `hasta` is a fixed instant shared by all rounds, so a text arriving in small pieces does not
    // extend the wait.
    if (auto leido = canal.leer(trozo, hasta); !leido) return leido;
    switch (lectura.anadir(trozo)) {
      case LecturaDeEntrega::Estado::completa: return {};
      case LecturaDeEntrega::Estado::invalida: return fallo("an unexpected message");
      case LecturaDeEntrega::Estado::incompleta: break;
    }
  }
}

}  // namespace

LecturaDeEntrega::LecturaDeEntrega() : esperado_(mensaje) {}

LecturaDeEntrega LecturaDeEntrega::del_acuse() { return LecturaDeEntrega(acuse); }

LecturaDeEntrega::Estado LecturaDeEntrega::anadir(std::string_view bytes) {
  leido_ += bytes;
  // What has arrived must be a prefix of the expected text. For the acknowledgement, "o" is
  // incomplete and "k\n" then completes it; any byte after that makes it longer than expected and
  // so invalid.
  if (!esperado_.starts_with(leido_)) return Estado::invalida;
  return leido_.size() == esperado_.size() ? Estado::completa : Estado::incompleta;
}

std::string_view acuse_de_entrega() { return acuse; }

Hecho entregar_arranque(CanalDeEntrega& canal, std::chrono::milliseconds espera) {
  // One deadline covers both the writing and the wait for the acknowledgement.
  const auto hasta = std::chrono::steady_clock::now() + espera;
  if (auto escrito = canal.escribir(mensaje, hasta); !escrito) {
    return fallo("could not hand the start over to the running copy: " + escrito.error());
  }
  auto lectura = LecturaDeEntrega::del_acuse();
  if (auto leido = leer_entero(canal, lectura, hasta); !leido) {
    return fallo("the running copy did not confirm the hand-over: " + leido.error());
  }
  return {};
}

Hecho atender_arranque(CanalDeEntrega& canal, const std::function<void()>& atender, std::chrono::milliseconds espera) {
  const auto hasta = std::chrono::steady_clock::now() + espera;
  LecturaDeEntrega lectura;
  if (auto leido = leer_entero(canal, lectura, hasta); !leido) return leido;
  if (atender) atender();
  // The later copy has waited for this; it has its own limit, so the answer gets the same time again.
  return canal.escribir(acuse, std::chrono::steady_clock::now() + espera);
}

}  // namespace brevantix
