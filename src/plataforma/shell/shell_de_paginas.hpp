#pragma once
// The shell, written once over any engine (Motor): the registry of windows by label, where a label is
// reserved before anything waits, so that a second creation with it is refused and leaves nothing behind;
// the last window's end ends the loop; `salir`; events to listening pages; the responder that answers once,
// from any thread, and only to the document that asked; the built-in commands. Construct it on the thread
// that will run the loop.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/servicios/shell.hpp"
#include "plataforma/shell/motor.hpp"
#include "plataforma/shell/paginas.hpp"
#include "plataforma/shell/ventana_del_shell.hpp"

namespace brevantix {

class ShellDePaginas : public Shell, public BucleDelShell, private MotorDePaginas {
 public:
  ShellDePaginas(std::shared_ptr<Motor> motor, std::string nombre_de_la_app, std::string version_de_la_app,
                 std::string esquema_propio);
  ~ShellDePaginas() override;
  ShellDePaginas(const ShellDePaginas&) = delete;
  ShellDePaginas& operator=(const ShellDePaginas&) = delete;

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
  void salir() override;

 protected:
  Motor& motor() { return *motor_; }

 private:
  Resultado<std::shared_ptr<Ventana>> crear_en_ui(const AjustesDeVentana& ajustes);
  AvisosDeVista avisos_para(const std::shared_ptr<VistaAbierta>& abierta);
  void al_recibir(const std::shared_ptr<VistaAbierta>& abierta, PeticionDePagina peticion,
                  std::unique_ptr<RespuestaNativa> respuesta);
  void al_destruir(const std::shared_ptr<VistaAbierta>& abierta);
  // A reservation or a window left the registry: with none left, the loop ends.
  void quitar_del_registro(const std::shared_ptr<VistaAbierta>& abierta);
  void destruir_ventanas();
  void evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) override;

  std::shared_ptr<Motor> motor_;
  std::string esquema_propio_;
  PuenteDePaginas puente_;  // UI thread only
  bool corriendo_ = false;
  std::optional<std::string> fallo_al_preparar_;
  // Windows gone, kept until the UI thread is out of the engine's callbacks that reported their end.
  std::vector<std::shared_ptr<VistaAbierta>> cerradas_;

  mutable std::mutex mutex_;  // guards the registry, which any thread may read
  // Every label in use: a window being created (no view yet) or open.
  std::map<std::string, std::shared_ptr<VistaAbierta>, std::less<>> ventanas_;
};

}  // namespace brevantix
