#include "tabla_mvps/companera.hpp"

namespace brevantix {

Resultado<Url> direccion_de_la_principal(Shell& shell) {
  auto principal = shell.ventana("main");
  if (!principal) return fallo(std::string(texto_sin_ventana_principal));
  constexpr std::string_view prefijo = "No se pudo leer la dirección de Brevantix: ";
  auto actual = principal->direccion_actual();
  if (!actual) return fallo(std::string(prefijo) + actual.error());
  auto url = analizar_url(*actual);
  if (!url) return fallo(std::string(prefijo) + url.error());
  return url;
}

std::string direccion_companera(Url principal, std::string_view ruta, std::optional<std::string_view> consulta) {
  principal.fijar_ruta(ruta);
  principal.fijar_consulta(consulta.value_or(""));
  principal.fijar_fragmento("");
  return principal.href();
}

void traer_de_vuelta(Ventana& ventana, std::string_view direccion) {
  (void)ventana.navegar(direccion);
  (void)ventana.desminimizar();
  (void)ventana.mostrar();
  (void)ventana.fijar_siempre_encima(true);
  (void)ventana.enfocar();
}

Hecho mostrar_companera(Shell& shell, std::mutex& cerrojo, const AjustesDeVentana& ajustes,
                        std::string_view prefijo) {
  // Held from the lookup to the creation, so two requests in quick succession make one window.
  std::lock_guard bloqueo(cerrojo);
  if (auto abierta = shell.ventana(ajustes.etiqueta)) {
    traer_de_vuelta(*abierta, ajustes.direccion);
    return {};
  }
  auto creada = shell.crear_ventana(ajustes);
  if (!creada) return fallo(std::string(prefijo) + creada.error());
  return {};
}

AjustesDeVentana ajustes_de_companera(std::string_view etiqueta, std::string direccion, std::string_view titulo,
                                      TamanoLogico tamano) {
  AjustesDeVentana a;
  a.etiqueta = std::string(etiqueta);
  a.direccion = std::move(direccion);
  a.titulo = std::string(titulo);
  a.tamano = tamano;
  a.tamano_minimo = TamanoLogico{320, 360};
  a.centrada = true;
  a.redimensionable = true;
  a.siempre_encima = true;
  return a;
}

}  // namespace brevantix
