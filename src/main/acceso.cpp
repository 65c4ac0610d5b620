#include "main/acceso.hpp"

#include <algorithm>

#include "config/origen_https.hpp"
#include "config/origenes.hpp"
#include "config/permisos.hpp"
#include "main/indice_de_comandos.hpp"

namespace brevantix {
namespace {

// `leido`: the sender's origin read as an https origin, when it is one.
bool coincide(config::Contexto contexto, std::string_view origen, const Resultado<config::OrigenHttps>& leido) {
  if (contexto == config::Contexto::propio) return origen == config::origen_propio;
  const config::Origen& confiado =
      contexto == config::Contexto::panel ? config::origen_panel() : config::origen_alterno();
  // Both canonical, hosts compare exactly; subdomains are other hosts.
  return leido && leido->host == confiado.host && leido->puerto == confiado.puerto;
}

}  // namespace

bool acceso_permitido(const EntradaDelIndice& entrada, std::string_view ventana, std::string_view origen) {
  const auto leido = config::leer_origen_https(origen);
  return std::ranges::any_of(entrada.acceso, [&](const config::EntradaDeAcceso& e) {
    return coincide(e.contexto, origen, leido) && std::ranges::find(e.ventanas, ventana) != e.ventanas.end();
  });
}

bool acceso_permitido(std::string_view comando, std::string_view ventana, std::string_view origen) {
  const EntradaDelIndice* entrada = indice_de_comandos().buscar(comando);
  return entrada && acceso_permitido(*entrada, ventana, origen);
}

}  // namespace brevantix
