#include "plataforma/shell/ventana_del_shell.hpp"

namespace brevantix {

VentanaDelShell::VentanaDelShell(std::shared_ptr<VistaAbierta> abierta, std::weak_ptr<HiloUi> ui)
    : abierta_(std::move(abierta)), ui_(std::move(ui)) {}

template <class F>
auto VentanaDelShell::viva(F&& f) -> std::invoke_result_t<F, VistaNativa&> {
  using R = std::invoke_result_t<F, VistaNativa&>;
  auto ui = ui_.lock();
  if (!ui) return fallo(texto_ventana_cerrada);
  return en_ui(*ui, [abierta = abierta_, f = std::forward<F>(f)]() mutable -> R {
    if (abierta->destruida || !abierta->vista) return fallo(texto_ventana_cerrada);
    return f(*abierta->vista);
  });
}

std::string VentanaDelShell::etiqueta() const { return abierta_->etiqueta; }

Resultado<std::string> VentanaDelShell::titulo() {
  return viva([](VistaNativa& v) { return v.titulo(); });
}
Hecho VentanaDelShell::fijar_titulo(std::string_view titulo) {
  return viva([t = std::string(titulo)](VistaNativa& v) { return v.fijar_titulo(t); });
}
Resultado<TamanoFisico> VentanaDelShell::tamano_interior() {
  return viva([](VistaNativa& v) { return v.tamano_interior(); });
}
Resultado<PosicionFisica> VentanaDelShell::posicion_exterior() {
  return viva([](VistaNativa& v) { return v.posicion_exterior(); });
}
Resultado<double> VentanaDelShell::escala() {
  return viva([](VistaNativa& v) { return v.escala(); });
}
Resultado<std::optional<Monitor>> VentanaDelShell::monitor_actual() {
  return viva([](VistaNativa& v) { return v.monitor_actual(); });
}
Resultado<bool> VentanaDelShell::visible() {
  return viva([](VistaNativa& v) { return v.visible(); });
}
Resultado<bool> VentanaDelShell::maximizada() {
  return viva([](VistaNativa& v) { return v.maximizada(); });
}
Hecho VentanaDelShell::fijar_tamano_logico(TamanoLogico tamano) {
  return viva([tamano](VistaNativa& v) { return v.fijar_tamano_logico(tamano); });
}
Hecho VentanaDelShell::fijar_tamano_fisico(TamanoFisico tamano) {
  return viva([tamano](VistaNativa& v) { return v.fijar_tamano_fisico(tamano); });
}
Hecho VentanaDelShell::fijar_posicion(PosicionFisica posicion) {
  return viva([posicion](VistaNativa& v) { return v.fijar_posicion(posicion); });
}
Hecho VentanaDelShell::fijar_redimensionable(bool si) {
  return viva([si](VistaNativa& v) { return v.fijar_redimensionable(si); });
}
Hecho VentanaDelShell::fijar_siempre_encima(bool si) {
  return viva([si](VistaNativa& v) { return v.fijar_siempre_encima(si); });
}
Hecho VentanaDelShell::fijar_al_fondo(bool si) {
  return viva([si](VistaNativa& v) { return v.fijar_al_fondo(si); });
}
Hecho VentanaDelShell::mostrar() {
  return viva([](VistaNativa& v) { return v.mostrar(); });
}
Hecho VentanaDelShell::desminimizar() {
  return viva([](VistaNativa& v) { return v.desminimizar(); });
}
Hecho VentanaDelShell::enfocar() {
  return viva([](VistaNativa& v) { return v.enfocar(); });
}
Hecho VentanaDelShell::alternar_maximizado() {
  return viva([](VistaNativa& v) { return v.alternar_maximizado(); });
}
Hecho VentanaDelShell::iniciar_arrastre() {
  return viva([](VistaNativa& v) { return v.iniciar_arrastre(); });
}
Hecho VentanaDelShell::cerrar() {
  return viva([](VistaNativa& v) { return v.cerrar(); });
}
Hecho VentanaDelShell::navegar(std::string_view direccion) {
  return viva([d = std::string(direccion)](VistaNativa& v) { return v.navegar(d); });
}
Resultado<std::string> VentanaDelShell::direccion_actual() {
  return viva([](VistaNativa& v) { return v.direccion_actual(); });
}

}  // namespace brevantix
