#pragma once
// Which pages listen to which events: one entry per successful event.listen, kept per window and dropped
// when that window shows a new document or closes. UI thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

// More than any panel needs, and few enough that a page calling event.listen in a loop costs little.
inline constexpr std::size_t maximo_de_oyentes_por_pagina = 1000;
extern const char* const texto_demasiados_oyentes;

class OyentesDeEventos {
 public:
  // Gives the listener's id; fails once the window's document has maximo_de_oyentes_por_pagina.
  Resultado<std::uint64_t> escuchar(std::string ventana, std::string origen, std::string evento);
  // Only the window that registered a listener can remove it.
  void dejar(std::string_view ventana, std::string_view evento, std::uint64_t id);
  void olvidar_ventana(std::string_view ventana);
  // Window label -> origins of its documents that listen to `evento`.
  std::map<std::string, std::vector<std::string>> destinos(std::string_view evento) const;

 private:
  struct Oyente {
    std::string ventana;
    std::string origen;
    std::string evento;
  };
  std::map<std::uint64_t, Oyente> oyentes_;
  std::map<std::string, std::size_t, std::less<>> por_ventana_;
  std::uint64_t siguiente_ = 1;
};

}  // namespace brevantix
