#pragma once
// Events on their way to each window's document. Each event is a script the engine evaluates; a page that
// emits in a loop would otherwise queue one evaluation per event inside the engine, without bound. Here a
// window has at most one evaluation in flight: what arrives meanwhile waits, joined into the next one, and
// beyond maximo_de_eventos_en_espera a page's event is dropped for that window and the sender told. The
// program's own events (a shortcut fired, an update's progress) come at rates the program sets, so a page
// that floods its own queue cannot crowd them out: they have an allowance of their own, reached only by a
// page that has not run a script for many minutes. UI thread only.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

inline constexpr std::size_t maximo_de_eventos_en_espera = 1000;
inline constexpr std::size_t maximo_de_eventos_del_programa_en_espera = 100000;

// Who sends an event: a page (event.emit) or the program itself.
enum class Emisor { pagina, programa };

// Runs `guion` in the window's document, then `hecho` on the UI thread (at once when there is no such
// window), whether or not the script ran.
using Evaluar = std::function<void(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho)>;

class EntregaDeEventos {
 public:
  explicit EntregaDeEventos(Evaluar evaluar);
  ~EntregaDeEventos();
  EntregaDeEventos(const EntregaDeEventos&) = delete;
  EntregaDeEventos& operator=(const EntregaDeEventos&) = delete;

  // `guion` hands event `evento` to the window's document.
  Hecho entregar(const std::string& etiqueta, std::string_view evento, std::string guion, Emisor emisor);
  // A new document or a closed window: what waited for the old one is dropped.
  void olvidar_ventana(std::string_view etiqueta);

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
};

}  // namespace brevantix
