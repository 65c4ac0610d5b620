#include "config/ventana_principal.hpp"

#include "config/identidad.hpp"
#include "config/origenes.hpp"

namespace brevantix::config {

const AjustesDeVentana& ventana_principal() {
  static const AjustesDeVentana ajustes = [] {
    AjustesDeVentana a;
    a.etiqueta = std::string(etiqueta_principal);
    a.direccion = origen_panel().texto() + "/";
    a.titulo = std::string(producto);
    a.tamano = {1440, 900};
    a.tamano_minimo = TamanoLogico{1024, 640};
    a.centrada = true;
    a.decoraciones = true;
    a.redimensionable = true;
    a.siempre_encima = false;
    a.al_fondo = false;
    a.enfocar_al_mostrar = true;
    a.en_barra_de_tareas = true;
    a.visible = true;
    a.agente_de_usuario = std::string(agente_de_usuario);
    a.origenes_de_confianza = {origen_panel().texto(), origen_alterno().texto()};
    return a;
  }();
  return ajustes;
}

}  // namespace brevantix::config
