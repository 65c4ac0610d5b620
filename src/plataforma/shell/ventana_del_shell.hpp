#pragma once
// The Ventana the program holds for an open window, over any engine's native view: every call is carried to
// the UI thread here, once for all engines, and fails with texto_ventana_cerrada once the window is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "plataforma/servicios/hilo_ui.hpp"
#include "plataforma/servicios/ventanas.hpp"
#include "plataforma/shell/motor.hpp"

namespace brevantix {

// A window as the shell's registry holds it. UI thread only, but for `etiqueta`.
struct VistaAbierta {
  std::string etiqueta;
  std::unique_ptr<VistaNativa> vista;  // null while it is being created
  std::uint64_t documento = 0;         // counts the top documents the view has shown
  bool destruida = false;
};

class VentanaDelShell final : public Ventana {
 public:
  VentanaDelShell(std::shared_ptr<VistaAbierta> abierta, std::weak_ptr<HiloUi> ui);

  std::string etiqueta() const override;
  Resultado<std::string> titulo() override;
  Hecho fijar_titulo(std::string_view titulo) override;
  Resultado<TamanoFisico> tamano_interior() override;
  Resultado<PosicionFisica> posicion_exterior() override;
  Resultado<double> escala() override;
  Resultado<std::optional<Monitor>> monitor_actual() override;
  Resultado<bool> visible() override;
  Resultado<bool> maximizada() override;
  Hecho fijar_tamano_logico(TamanoLogico tamano) override;
  Hecho fijar_tamano_fisico(TamanoFisico tamano) override;
  Hecho fijar_posicion(PosicionFisica posicion) override;
  Hecho fijar_redimensionable(bool si) override;
  Hecho fijar_siempre_encima(bool si) override;
  Hecho fijar_al_fondo(bool si) override;
  Hecho mostrar() override;
  Hecho desminimizar() override;
  Hecho enfocar() override;
  Hecho alternar_maximizado() override;
  Hecho iniciar_arrastre() override;
  Hecho cerrar() override;
  Hecho navegar(std::string_view direccion) override;
  Resultado<std::string> direccion_actual() override;

 private:
  // Runs `f(vista)` on the UI thread while the window still exists.
  template <class F>
  auto viva(F&& f) -> std::invoke_result_t<F, VistaNativa&>;

  std::shared_ptr<VistaAbierta> abierta_;
  std::weak_ptr<HiloUi> ui_;
};

}  // namespace brevantix
