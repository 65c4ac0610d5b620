#pragma once
// Windows and monitors as the shell reports them. Sizes and positions are physical pixels unless a name
// says "logico"; logical units are physical pixels divided by the monitor's scale factor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/comun/resultado.hpp"

namespace brevantix {

struct TamanoFisico {
  std::uint32_t ancho = 0;
  std::uint32_t alto = 0;
  bool operator==(const TamanoFisico&) const = default;
};

struct PosicionFisica {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PosicionFisica&) const = default;
};

struct AreaFisica {
  PosicionFisica posicion;
  TamanoFisico tamano;
  bool operator==(const AreaFisica&) const = default;
};

struct Monitor {
  std::string nombre;
  TamanoFisico tamano;
  PosicionFisica posicion;
  AreaFisica area_de_trabajo;
  double escala = 1.0;
  bool operator==(const Monitor&) const = default;
};

struct TamanoLogico {
  double ancho = 0;
  double alto = 0;
  bool operator==(const TamanoLogico&) const = default;
};

// Everything needed to create a window with one web view.
struct AjustesDeVentana {
  std::string etiqueta;
  std::string direccion;  // an external address, loaded directly
  std::string titulo;
  TamanoLogico tamano;  // inner size
  std::optional<TamanoLogico> tamano_minimo;
  bool centrada = true;  // centred in the primary monitor's work area
  bool decoraciones = true;
  bool redimensionable = true;
  bool siempre_encima = false;
  bool al_fondo = false;
  bool enfocar_al_mostrar = true;
  bool en_barra_de_tareas = true;
  bool visible = true;
  // Captured by streaming software (the output window): never minimised, since a minimised window has no
  // image to capture, and dressed as the browser window it is to the capture's method picker.
  bool capturada = false;
  std::optional<std::string> agente_de_usuario;  // none: the web view's default
  // When not empty, the window's top document stays on these origins ("scheme://host[:port]") and the
  // program's own pages: it goes elsewhere only when a document of one of them takes it there itself.
  std::vector<std::string> origenes_de_confianza;
};

// The failure of every call on a window closed meanwhile.
inline constexpr const char* texto_ventana_cerrada = "the window has been closed";

// One open window, found by label. Every call may come from any thread; the shell runs it on the UI thread.
// A window closed meanwhile makes every call fail with texto_ventana_cerrada.
class Ventana {
 public:
  virtual ~Ventana() = default;

  virtual std::string etiqueta() const = 0;
  virtual Resultado<std::string> titulo() = 0;
  virtual Hecho fijar_titulo(std::string_view titulo) = 0;
  virtual Resultado<TamanoFisico> tamano_interior() = 0;
  virtual Resultado<PosicionFisica> posicion_exterior() = 0;
  virtual Resultado<double> escala() = 0;
  virtual Resultado<std::optional<Monitor>> monitor_actual() = 0;
  virtual Resultado<bool> visible() = 0;
  virtual Resultado<bool> maximizada() = 0;
  virtual Hecho fijar_tamano_logico(TamanoLogico tamano) = 0;
  virtual Hecho fijar_tamano_fisico(TamanoFisico tamano) = 0;
  virtual Hecho fijar_posicion(PosicionFisica posicion) = 0;
  virtual Hecho fijar_redimensionable(bool si) = 0;
  virtual Hecho fijar_siempre_encima(bool si) = 0;
  virtual Hecho fijar_al_fondo(bool si) = 0;
  virtual Hecho mostrar() = 0;
  virtual Hecho desminimizar() = 0;
  virtual Hecho enfocar() = 0;
  virtual Hecho alternar_maximizado() = 0;
  virtual Hecho iniciar_arrastre() = 0;  // a move with the pointer, as when the title bar is dragged
  virtual Hecho cerrar() = 0;  // asks the window to close; the shell destroys it
  virtual Hecho navegar(std::string_view direccion) = 0;
  virtual Resultado<std::string> direccion_actual() = 0;
};

}  // namespace brevantix
