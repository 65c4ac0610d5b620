#include "plataforma/shell/documento_principal.hpp"

#include <algorithm>

#include "plataforma/url/url.hpp"

namespace brevantix {
namespace {

bool de_confianza(std::string_view direccion, const std::vector<std::string>& confiados) {
  auto url = analizar_url(direccion);
  if (!url) return false;
  const std::string origen = url->origen();
  return origen != "null" && std::ranges::find(confiados, origen) != confiados.end();
}

}  // namespace

bool documento_principal_vedado(std::string_view destino, std::string_view referente,
                                const std::vector<std::string>& confiados, std::string_view esquema_propio) {
  if (confiados.empty()) return false;
  auto url = analizar_url(destino);
  if (!url) return true;
  if (url->esquema() == esquema_propio || url->href() == "about:blank") return false;
  if (de_confianza(destino, confiados)) return false;
  return !de_confianza(referente, confiados);
}

}  // namespace brevantix
