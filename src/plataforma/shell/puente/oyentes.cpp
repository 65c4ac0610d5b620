#include "plataforma/shell/puente/oyentes.hpp"

#include <algorithm>

namespace brevantix {

const char* const texto_demasiados_oyentes = "too many event listeners: a page may listen at most 1000 times";
static_assert(maximo_de_oyentes_por_pagina == 1000, "the failure text names the limit");

Resultado<std::uint64_t> OyentesDeEventos::escuchar(std::string ventana, std::string origen, std::string evento) {
  std::size_t& cuantos = por_ventana_[ventana];
  if (cuantos >= maximo_de_oyentes_por_pagina) return fallo(texto_demasiados_oyentes);
  ++cuantos;
  const std::uint64_t id = siguiente_++;
  oyentes_.emplace(id, Oyente{std::move(ventana), std::move(origen), std::move(evento)});
  return id;
}

void OyentesDeEventos::dejar(std::string_view ventana, std::string_view evento, std::uint64_t id) {
  const auto it = oyentes_.find(id);
  if (it == oyentes_.end() || it->second.ventana != ventana || it->second.evento != evento) return;
  oyentes_.erase(it);
  if (const auto c = por_ventana_.find(ventana); c != por_ventana_.end() && --c->second == 0) por_ventana_.erase(c);
}

void OyentesDeEventos::olvidar_ventana(std::string_view ventana) {
  std::erase_if(oyentes_, [&](const auto& par) { return par.second.ventana == ventana; });
  if (const auto c = por_ventana_.find(ventana); c != por_ventana_.end()) por_ventana_.erase(c);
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
