#include "plataforma/puente/oyentes.hpp"

#include <algorithm>

namespace brevantix {

std::uint64_t OyentesDeEventos::escuchar(std::string ventana, std::string origen, std::string evento) {
  const std::uint64_t id = siguiente_++;
  oyentes_.emplace(id, Oyente{std::move(ventana), std::move(origen), std::move(evento)});
  return id;
}

void OyentesDeEventos::dejar(std::string_view ventana, std::string_view evento, std::uint64_t id) {
  const auto it = oyentes_.find(id);
  if (it != oyentes_.end() && it->second.ventana == ventana && it->second.evento == evento) oyentes_.erase(it);
}

void OyentesDeEventos::olvidar_ventana(std::string_view ventana) {
  std::erase_if(oyentes_, [&](const auto& par) { return par.second.ventana == ventana; });
}

std::map<std::string, std::vector<std::string>> OyentesDeEventos::destinos(std::string_view evento) const {
  std::map<std::string, std::vector<std::string>> d;
  for (const auto& [id, o] : oyentes_) {
    if (o.evento != evento) continue;
    auto& origenes = d[o.ventana];
    if (std::ranges::find(origenes, o.origen) == origenes.end()) origenes.push_back(o.origen);
  }
  return d;
}

}  // namespace brevantix
