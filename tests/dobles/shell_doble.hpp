#pragma once
// A shell without a window system. Its UI thread is the thread that calls `ejecutar`, which runs the ready
// hook, then the test's script, then posted work until no window is left open (or `terminar`). As the real
// shells, it refuses a label that is open and only asks a window to close: the window goes later, on the
// UI thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "dobles/ventana_doble.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix::dobles {

class ShellDoble : public Shell, public BucleDelShell {
 public:
  // Scripted answers and failures.
  std::optional<std::string> fallo_al_iniciar;
  std::optional<std::string> fallo_al_crear;  // every creation fails with this text
  std::map<std::string, std::string> fallos_en_ventanas_nuevas;  // operation -> text, for created windows
  Resultado<std::vector<Monitor>> lista_de_monitores = std::vector<Monitor>{};
  std::optional<Monitor> principal;
  // Runs on the UI thread right after the ready hook.
  std::function<void(ShellDoble&)> guion;
  // Runs inside `crear_ventana` before the window exists (to hold a creation back), and right after it
  // exists (to give it a scale factor, a monitor, ...).
  std::function<void(const AjustesDeVentana&)> al_crear;
  std::function<void(VentanaDoble&)> preparar_ventana;

  // What happened.
  std::vector<AjustesDeVentana> creadas;
  std::vector<std::string> rechazadas;  // labels of creations refused as already open
  std::vector<std::pair<std::string, JsonOrdenado>> emitidos;
  struct EmitidoA {
    Remitente pagina;
    std::string evento;
    JsonOrdenado carga;
  };
  std::vector<EmitidoA> emitidos_a;
  int salidas = 0;
  std::vector<std::string> integrados;
  std::vector<std::string> sucesos;  // "iniciar", "atender", "ejecutar", "listo", "crear:<label>"

  // Every window lookup ("ventana:<label>"), creation ("crear:<label>"), monitor query ("monitores",
  // "monitor_principal") and call on a window ("<label>.<operation>[:argument]"), in order.
  std::vector<std::string> diario() const;
  // How many times a window was looked up by `etiqueta`; waits up to `plazo` for at least `n`.
  bool esperar_busquedas(std::string_view etiqueta, int n, std::chrono::milliseconds plazo);

  std::shared_ptr<VentanaDoble> ventana_doble(std::string_view etiqueta);
  std::shared_ptr<VentanaDoble> agregar_ventana(AjustesDeVentana ajustes);
  // Sends a request as a page would, on the UI thread; the answer arrives through `responder`.
  void enviar(Solicitud solicitud, Responder responder);
  void terminar(int estado = 0);
  // With no loop running: runs the work queued so far (a close asked for, ...).
  void procesar();

  bool en_hilo_ui() const override;
  void publicar(std::function<void()> trabajo) override;
  Hecho iniciar() override;
  void atender(ManejadorDeSolicitudes manejador) override;
  void comando_integrado(const Solicitud& solicitud, Responder responder) override;
  Resultado<int> ejecutar(std::function<Hecho()> al_estar_listo) override;
  std::shared_ptr<Ventana> ventana(std::string_view etiqueta) override;
  Resultado<std::shared_ptr<Ventana>> crear_ventana(const AjustesDeVentana& ajustes) override;
  Resultado<std::vector<Monitor>> monitores() override;
  std::optional<Monitor> monitor_principal() override;
  void emitir(std::string_view evento, const JsonOrdenado& carga) override;
  void emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) override;
  void salir() override;  // ends the loop like `terminar(0)`
  std::vector<EmitidoA> emitidos_a_copia() const;

 private:
  bool quedan_ventanas();
  void anotar(std::string suceso);

  mutable std::mutex cerrojo_;
  std::condition_variable hay_trabajo_;
  std::deque<std::function<void()>> cola_;
  std::map<std::string, std::shared_ptr<VentanaDoble>, std::less<>> ventanas_;
  std::set<std::string> reservadas_;
  ManejadorDeSolicitudes manejador_;
  std::optional<std::thread::id> hilo_ui_;
  bool en_marcha_ = false;
  bool hubo_ventanas_ = false;
  std::optional<int> fin_;
  std::vector<std::string> diario_;
  std::map<std::string, int, std::less<>> busquedas_;
};

}  // namespace brevantix::dobles
