#include "plataforma/shell/politica_de_pagina.hpp"

#include "plataforma/shell/documento_principal.hpp"
#include "plataforma/shell/navegacion_vedada.hpp"
#include "plataforma/url/url.hpp"

namespace brevantix {

bool PoliticaDePagina::navegacion_permitida(std::string_view destino, std::string_view documento, bool redireccion) const {
  return !navegacion_vedada(destino, documento == "about:blank" ? "" : documento, redireccion, esquema_propio);
}

bool PoliticaDePagina::documento_principal_permitido(std::string_view destino, std::string_view referente) const {
  return confiados.empty() || !documento_principal_vedado(destino, referente, confiados, esquema_propio);
}

std::string origen_de_direccion(std::string_view direccion) {
  auto url = analizar_url(direccion);
  if (!url) return "null";
  // The engines give the program's own scheme a host, so its documents have a real origin.
  if (url->esquema() == "brevantix" && !url->host().empty()) return "brevantix://" + std::string(url->host());
  return url->origen();
}

}  // namespace brevantix
