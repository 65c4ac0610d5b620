#pragma once
// A window that records every call and answers what the test scripted; any operation can be made to fail.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/servicios/ventanas.hpp"

namespace brevantix::dobles {

// Default settings but for the label.
inline AjustesDeVentana con_etiqueta(std::string etiqueta) {
  AjustesDeVentana a;
  a.etiqueta = std::move(etiqueta);
  return a;
}

class VentanaDoble : public Ventana {
 public:
  explicit VentanaDoble(AjustesDeVentana ajustes);

  // The state the window reports, freely set by tests.
  AjustesDeVentana ajustes;
  std::string titulo_actual;
  std::string direccion;
  TamanoFisico tamano{};
  PosicionFisica posicion{};
  double factor = 1.0;
  std::optional<Monitor> monitor;
  bool se_ve = true;
  bool maximizada_ = false;
  std::atomic<bool> cerrada = false;
  // Runs after each position is set, as a window manager would move the window (to another monitor...).
  std::function<void(VentanaDoble&)> al_mover;
  // Given by a shell: how a close request is carried out later, on its UI thread. None: at once.
  std::function<void(std::function<void()>)> pedir_cierre;
  // Receives "label.operation[:argument]" for every call, to keep one log with the shell's own calls.
  std::function<void(const std::string&)> registro;

  // Operation name ("fijar_titulo", "mostrar", ...) -> failure text.
  void hacer_fallar(const std::string& operacion, std::string texto);
  std::vector<std::string> llamadas() const;  // "operation" or "operation:argument", in order
  // The page: the events it listens to, and those the shell delivered to it while it was open.
  void escuchar(std::string evento);
  // With `origen`, only while the page shows that origin.
  void entregar(const std::string& evento, const JsonOrdenado& carga, std::optional<std::string> origen = std::nullopt);
  std::vector<std::pair<std::string, JsonOrdenado>> eventos() const;

  std::string etiqueta() const override;
  Resultado<std::string> titulo() override;
  Hecho fijar_titulo(std::string_view titulo) override;
  Resultado<TamanoFisico> tamano_interior() override;
  Resultado<PosicionFisica> posicion_exterior() override;
  Resultado<double> escala() override;
  Resultado<std::optional<Monitor>> monitor_actual() override;
  Resultado<bool> visible() override;
  Resultado<bool> maximizada() override;
  Hecho fijar_tamano_logico(TamanoLogico t) override;
  Hecho fijar_tamano_fisico(TamanoFisico t) override;
  Hecho fijar_posicion(PosicionFisica p) override;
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
  Hecho anotar(const std::string& operacion, const std::string& argumento = {});

  mutable std::mutex cerrojo_;
  std::map<std::string, std::string> fallos_;
  std::vector<std::string> llamadas_;
  std::set<std::string> escuchados_;
  std::vector<std::pair<std::string, JsonOrdenado>> eventos_;
};

}  // namespace brevantix::dobles
