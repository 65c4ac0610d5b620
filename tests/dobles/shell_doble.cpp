#include "dobles/shell_doble.hpp"

namespace brevantix::dobles {

std::shared_ptr<VentanaDoble> ShellDoble::ventana_doble(std::string_view etiqueta) {
  std::lock_guard l(cerrojo_);
  auto it = ventanas_.find(etiqueta);
  if (it == ventanas_.end() || it->second->cerrada) return nullptr;
  return it->second;
}

std::shared_ptr<VentanaDoble> ShellDoble::agregar_ventana(AjustesDeVentana ajustes) {
  auto v = std::make_shared<VentanaDoble>(std::move(ajustes));
  v->registro = [this](const std::string& llamada) { anotar(llamada); };
  // As the real shells: the window goes once the UI thread gets to the request.
  v->pedir_cierre = [this, debil = std::weak_ptr<VentanaDoble>(v)](std::function<void()> cerrar) {
    publicar([debil, cerrar = std::move(cerrar)] {
      if (debil.lock()) cerrar();
    });
  };
  std::lock_guard l(cerrojo_);
  ventanas_[v->ajustes.etiqueta] = v;
  hubo_ventanas_ = true;
  return v;
}

void ShellDoble::anotar(std::string suceso) {
  std::lock_guard l(cerrojo_);
  diario_.push_back(std::move(suceso));
}

std::vector<std::string> ShellDoble::diario() const {
  std::lock_guard l(cerrojo_);
  return diario_;
}

bool ShellDoble::esperar_busquedas(std::string_view etiqueta, int n, std::chrono::milliseconds plazo) {
  std::unique_lock l(cerrojo_);
  return hay_trabajo_.wait_for(l, plazo, [&] {
    auto it = busquedas_.find(etiqueta);
    return it != busquedas_.end() && it->second >= n;
  });
}

void ShellDoble::enviar(Solicitud solicitud, Responder responder) {
  publicar([this, s = std::move(solicitud), r = std::move(responder)]() mutable { manejador_(std::move(s), std::move(r)); });
}

void ShellDoble::terminar(int estado) {
  std::lock_guard l(cerrojo_);
  fin_ = estado;
  hay_trabajo_.notify_all();
}

bool ShellDoble::en_hilo_ui() const {
  std::lock_guard l(cerrojo_);
  return hilo_ui_ == std::this_thread::get_id();
}

void ShellDoble::publicar(std::function<void()> trabajo) {
  std::lock_guard l(cerrojo_);
  if (!en_marcha_ && hilo_ui_) return;  // the loop has ended: the work is dropped
  cola_.push_back(std::move(trabajo));
  hay_trabajo_.notify_all();
}

Hecho ShellDoble::iniciar() {
  sucesos.push_back("iniciar");
  if (fallo_al_iniciar) return fallo(*fallo_al_iniciar);
  return {};
}

void ShellDoble::atender(ManejadorDeSolicitudes manejador) {
  sucesos.push_back("atender");
  manejador_ = std::move(manejador);
}

void ShellDoble::comando_integrado(const Solicitud& solicitud, Responder responder) {
  integrados.push_back(solicitud.comando);
  responder(fallo("Command " + solicitud.comando + " not found"));
}

bool ShellDoble::quedan_ventanas() {
  for (const auto& [etiqueta, v] : ventanas_) {
    if (!v->cerrada) return true;
  }
  return false;
}

Resultado<int> ShellDoble::ejecutar(std::function<Hecho()> al_estar_listo) {
  {
    std::lock_guard l(cerrojo_);
    hilo_ui_ = std::this_thread::get_id();
    en_marcha_ = true;
  }
  sucesos.push_back("ejecutar");
  auto terminar_bucle = [this] {
    std::lock_guard l(cerrojo_);
    en_marcha_ = false;
    cola_.clear();
  };
  if (auto listo = al_estar_listo(); !listo) {
    terminar_bucle();
    return fallo(listo.error());
  }
  sucesos.push_back("listo");
  if (guion) guion(*this);
  for (;;) {
    std::function<void()> trabajo;
    {
      std::unique_lock l(cerrojo_);
      hay_trabajo_.wait_for(l, std::chrono::milliseconds(20), [&] { return !cola_.empty() || fin_; });
      if (fin_ && cola_.empty()) break;
      if (cola_.empty()) {
        // As the real shells: the loop ends when the last window has gone, not before one was opened.
        if (hubo_ventanas_ && !quedan_ventanas()) break;
        continue;
      }
      trabajo = std::move(cola_.front());
      cola_.pop_front();
    }
    trabajo();
  }
  terminar_bucle();
  return fin_.value_or(0);
}

std::shared_ptr<Ventana> ShellDoble::ventana(std::string_view etiqueta) {
  {
    std::lock_guard l(cerrojo_);
    diario_.push_back("ventana:" + std::string(etiqueta));
    ++busquedas_[std::string(etiqueta)];
    hay_trabajo_.notify_all();
  }
  return ventana_doble(etiqueta);
}

void ShellDoble::procesar() {
  for (;;) {
    std::function<void()> trabajo;
    {
      std::lock_guard l(cerrojo_);
      if (cola_.empty()) return;
      trabajo = std::move(cola_.front());
      cola_.pop_front();
    }
    trabajo();
  }
}

Resultado<std::shared_ptr<Ventana>> ShellDoble::crear_ventana(const AjustesDeVentana& ajustes) {
  {
    std::unique_lock l(cerrojo_);
    if (en_marcha_ && hilo_ui_ != std::this_thread::get_id()) {
      // From a worker: on the UI thread, behind the work already queued there (a close asked before).
      l.unlock();
      return en_ui(*this, [&] { return crear_ventana(ajustes); });
    }
  }
  // With no loop running, the work queued so far runs first, as the loop would have run it.
  if (!en_marcha_) procesar();
  {
    std::lock_guard l(cerrojo_);
    if (auto it = ventanas_.find(ajustes.etiqueta);
        reservadas_.contains(ajustes.etiqueta) || (it != ventanas_.end() && !it->second->cerrada)) {
      rechazadas.push_back(ajustes.etiqueta);
      return fallo(texto_etiqueta_ocupada(ajustes.etiqueta));
    }
    sucesos.push_back("crear:" + ajustes.etiqueta);
    diario_.push_back("crear:" + ajustes.etiqueta);
    creadas.push_back(ajustes);
    // Reserved while the creation is held back, as the real shells reserve it while they wait.
    reservadas_.insert(ajustes.etiqueta);
  }
  if (al_crear) al_crear(ajustes);
  auto soltar = [&] {
    std::lock_guard l(cerrojo_);
    reservadas_.erase(ajustes.etiqueta);
  };
  if (fallo_al_crear) {
    soltar();
    return fallo(*fallo_al_crear);
  }
  auto v = agregar_ventana(ajustes);
  soltar();
  for (const auto& [operacion, texto] : fallos_en_ventanas_nuevas) v->hacer_fallar(operacion, texto);
  if (preparar_ventana) preparar_ventana(*v);
  return std::shared_ptr<Ventana>(v);
}

Resultado<std::vector<Monitor>> ShellDoble::monitores() {
  anotar("monitores");
  return lista_de_monitores;
}

std::optional<Monitor> ShellDoble::monitor_principal() {
  anotar("monitor_principal");
  return principal;
}

void ShellDoble::emitir(std::string_view evento, const JsonOrdenado& carga) {
  std::vector<std::shared_ptr<VentanaDoble>> abiertas;
  {
    std::lock_guard l(cerrojo_);
    emitidos.emplace_back(std::string(evento), carga);
    for (auto& [etiqueta, v] : ventanas_) abiertas.push_back(v);
  }
  // Every open window's page that listens.
  for (auto& v : abiertas) v->entregar(std::string(evento), carga);
}

void ShellDoble::emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) {
  std::shared_ptr<VentanaDoble> v;
  {
    std::lock_guard l(cerrojo_);
    emitidos_a.push_back({pagina, std::string(evento), carga});
    if (auto it = ventanas_.find(pagina.ventana); it != ventanas_.end()) v = it->second;
  }
  // Only while that window's page still shows the origin that sent the request.
  if (v) v->entregar(std::string(evento), carga, pagina.origen);
}

std::vector<ShellDoble::EmitidoA> ShellDoble::emitidos_a_copia() const {
  std::lock_guard l(cerrojo_);
  return emitidos_a;
}

void ShellDoble::salir() {
  {
    std::lock_guard l(cerrojo_);
    ++salidas;
  }
  // As the real shells: every window closes once the UI thread gets to it, then the loop ends.
  publicar([this] {
    std::vector<std::shared_ptr<VentanaDoble>> abiertas;
    {
      std::lock_guard l(cerrojo_);
      for (auto& [etiqueta, v] : ventanas_) abiertas.push_back(v);
    }
    for (auto& v : abiertas) v->cerrada = true;
    terminar(0);
  });
  // With no loop running there is no UI thread to get to it.
  bool sin_bucle = false;
  {
    std::lock_guard l(cerrojo_);
    sin_bucle = !en_marcha_;
  }
  if (sin_bucle) terminar(0);
}

}  // namespace brevantix::dobles
