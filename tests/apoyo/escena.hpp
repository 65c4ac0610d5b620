#pragma once
// One run of the real shell for a test: pages load in real WebKitGTK windows, requests named "prueba.*"
// are the pages' reports (recorded with their sender, answered null), and every other request goes
// through the program's own request entry (access check, dispatcher, the updater's commands), built by the
// piece start-up builds it with.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "actualizador/actualizador.hpp"
#include "dobles/plataforma_doble.hpp"
#include "main/entrada_de_solicitudes.hpp"
#include "plataforma/comun/tareas.hpp"
#include "plataforma/gtk/shell_gtk.hpp"

namespace brevantix::prueba {

inline constexpr const char* pagina_propia = "brevantix://localhost/index.html";

struct Informe {
  std::string comando;
  Json argumentos;
  Remitente remitente;
};

// A test page: `cuerpo` runs as an async function with `informar(name, data)` (a bridge call of
// "prueba.<name>") at hand; an exception is reported as "prueba.excepcion".
std::string pagina_de_prueba(const std::string& cuerpo, const std::string& cabeza = "");

class Escena {
 public:
  // `hosts_confiados` get the test certificate.
  explicit Escena(std::vector<std::string> hosts_confiados = {"127.0.0.1"});
  ~Escena();

  linux_gtk::ShellGtk& shell() { return *shell_; }
  Tareas& tareas() { return tareas_; }
  // What brevantix://localhost/index.html serves from now on.
  void fijar_pagina_local(std::string html);
  const std::string& politica() const { return politica_; }
  // The program's commands this run answers; the others answer "not available".
  void fijar_cuerpos(CuerposDeComandos cuerpos);

  // Opens a window (any thread); remembered so that the run can close it at the end.
  std::shared_ptr<Ventana> abrir(const std::string& etiqueta, const std::string& direccion,
                                 std::function<void(AjustesDeVentana&)> ajustar = {});
  // Runs the loop: `guion` on a worker once the loop is ready; when it returns every window is closed.
  Resultado<int> correr(std::function<void()> guion);

  // The first report named `comando` ("prueba.x") that satisfies `filtro`, once it arrives.
  std::optional<Informe> esperar(const std::string& comando, std::function<bool(const Informe&)> filtro = {},
                                 std::chrono::milliseconds espera = std::chrono::seconds(20));
  std::vector<Informe> informes();

 private:
  void recibir(Solicitud solicitud, Responder responder);

  std::string politica_;
  std::shared_ptr<std::string> pagina_local_;
  std::shared_ptr<std::mutex> mutex_pagina_;
  Tareas tareas_{2, 1};
  std::unique_ptr<linux_gtk::ShellGtk> shell_;
  // The updater's commands are not exercised here; they still need their services.
  dobles::DescargadorSinUso descargador_;
  dobles::InstaladorSinUso instalador_;
  dobles::ReinicioDoble reinicio_;
  std::unique_ptr<actualizador::Actualizador> actualizador_;
  std::unique_ptr<EntradaDeSolicitudes> entrada_;

  std::mutex mutex_;
  std::condition_variable cambio_;
  std::vector<Informe> informes_;
  std::vector<std::string> etiquetas_;
};

// Runs a command-line tool and gives its standard output.
std::string salida_de(const std::string& orden);

}  // namespace brevantix::prueba
