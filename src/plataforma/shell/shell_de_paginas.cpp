#include "plataforma/shell/shell_de_paginas.hpp"

#include <atomic>

namespace brevantix {
namespace {

// One request's way back: answered at most once, on the UI thread, and only while the view still shows the
// document that sent it.
struct Deuda {
  std::weak_ptr<VistaAbierta> abierta;
  std::uint64_t documento;
  std::string origen;
  std::unique_ptr<RespuestaNativa> respuesta;
  std::atomic<bool> usada{false};

  void contestar(const Respuesta& r) {
    auto a = abierta.lock();
    // A reply for a replaced document (or a closed window) is dropped.
    if (!a || a->destruida || !a->vista || a->documento != documento || a->vista->origen_del_documento() != origen) {
      return;
    }
    respuesta->contestar(r);
  }
};

}  // namespace

ShellDePaginas::ShellDePaginas(std::shared_ptr<Motor> motor, std::string nombre_de_la_app,
                               std::string version_de_la_app, std::string esquema_propio)
    : motor_(std::move(motor)),
      esquema_propio_(std::move(esquema_propio)),
      puente_(*this, std::move(nombre_de_la_app), std::move(version_de_la_app)) {}

ShellDePaginas::~ShellDePaginas() {
  destruir_ventanas();
  motor_->cerrar_cola();
  cerradas_.clear();
}

bool ShellDePaginas::en_hilo_ui() const { return motor_->en_hilo_ui(); }
void ShellDePaginas::publicar(std::function<void()> trabajo) { motor_->publicar(std::move(trabajo)); }

Hecho ShellDePaginas::iniciar() { return motor_->iniciar(); }

void ShellDePaginas::atender(ManejadorDeSolicitudes manejador) {
  en_ui(*motor_, [this, m = std::move(manejador)]() mutable -> Hecho {
    puente_.atender(std::move(m));
    return {};
  });
}

std::shared_ptr<Ventana> ShellDePaginas::ventana(std::string_view etiqueta) {
  std::lock_guard bloqueo(mutex_);
  const auto it = ventanas_.find(etiqueta);
  if (it == ventanas_.end() || !it->second->vista) return nullptr;
  return std::make_shared<VentanaDelShell>(it->second, motor_);
}

Resultado<std::shared_ptr<Ventana>> ShellDePaginas::crear_ventana(const AjustesDeVentana& ajustes) {
  return en_ui(*motor_, [&]() { return crear_en_ui(ajustes); });
}

Resultado<std::shared_ptr<Ventana>> ShellDePaginas::crear_en_ui(const AjustesDeVentana& ajustes) {
  auto abierta = std::make_shared<VistaAbierta>();
  abierta->etiqueta = ajustes.etiqueta;
  {
    // Reserved before the engine is asked: it may run the thread's messages while it waits for its runtime,
    // and a second creation arriving meanwhile is refused.
    std::lock_guard bloqueo(mutex_);
    if (!ventanas_.try_emplace(ajustes.etiqueta, abierta).second) return fallo(texto_etiqueta_ocupada(ajustes.etiqueta));
  }
  auto vista = motor_->crear_vista(ajustes, PoliticaDePagina{esquema_propio_, ajustes.origenes_de_confianza},
                                   avisos_para(abierta));
  if (!vista) {
    quitar_del_registro(abierta);
    return fallo(vista.error());
  }
  {
    std::lock_guard bloqueo(mutex_);
    abierta->vista = std::move(*vista);
  }
  if (auto r = abierta->vista->navegar(ajustes.direccion); !r) {
    abierta->vista->destruir();
    return fallo(r.error());
  }
  if (ajustes.visible) (void)abierta->vista->mostrar();
  return std::shared_ptr<Ventana>(std::make_shared<VentanaDelShell>(abierta, motor_));
}

AvisosDeVista ShellDePaginas::avisos_para(const std::shared_ptr<VistaAbierta>& abierta) {
  std::weak_ptr<VistaAbierta> debil = abierta;
  AvisosDeVista avisos;
  avisos.al_recibir = [this, debil](PeticionDePagina peticion, std::unique_ptr<RespuestaNativa> respuesta) {
    if (auto a = debil.lock()) al_recibir(a, std::move(peticion), std::move(respuesta));
  };
  avisos.al_documento_nuevo = [this, debil] {
    auto a = debil.lock();
    if (!a) return;
    ++a->documento;
    puente_.olvidar_ventana(a->etiqueta);
  };
  avisos.al_destruir = [this, debil] {
    if (auto a = debil.lock()) al_destruir(a);
  };
  return avisos;
}

void ShellDePaginas::al_recibir(const std::shared_ptr<VistaAbierta>& abierta, PeticionDePagina peticion,
                                std::unique_ptr<RespuestaNativa> respuesta) {
  // Sent by a document the view no longer shows: nobody is left to answer.
  if (abierta->destruida || !abierta->vista || peticion.origen != abierta->vista->origen_del_documento()) return;
  auto deuda = std::make_shared<Deuda>();
  deuda->abierta = abierta;
  deuda->documento = abierta->documento;
  deuda->origen = peticion.origen;
  deuda->respuesta = std::move(respuesta);
  Responder responder = [ui = std::weak_ptr<Motor>(motor_), deuda](Respuesta r) {
    if (deuda->usada.exchange(true)) return;
    auto motor = ui.lock();
    if (!motor) return;
    if (motor->en_hilo_ui()) {
      deuda->contestar(r);
      return;
    }
    motor->publicar([deuda, r = std::move(r)] { deuda->contestar(r); });
  };
  puente_.recibir(abierta->etiqueta, std::move(peticion), std::move(responder));
}

void ShellDePaginas::al_destruir(const std::shared_ptr<VistaAbierta>& abierta) {
  if (abierta->destruida) return;
  {
    std::lock_guard bloqueo(mutex_);
    abierta->destruida = true;
  }
  // The engine is still inside its own report of the end: the view is freed later.
  cerradas_.push_back(abierta);
  motor_->publicar([this] { cerradas_.clear(); });
  puente_.olvidar_ventana(abierta->etiqueta);
  quitar_del_registro(abierta);
}

void ShellDePaginas::quitar_del_registro(const std::shared_ptr<VistaAbierta>& abierta) {
  bool ninguna = false;
  {
    std::lock_guard bloqueo(mutex_);
    const auto it = ventanas_.find(abierta->etiqueta);
    if (it != ventanas_.end() && it->second == abierta) ventanas_.erase(it);
    ninguna = ventanas_.empty();
  }
  if (ninguna && corriendo_) motor_->terminar();
}

void ShellDePaginas::comando_integrado(const Solicitud& solicitud, Responder responder) {
  auto ejecutar = [this, solicitud, responder = std::move(responder)] { responder(puente_.comando_integrado(solicitud)); };
  if (motor_->en_hilo_ui()) {
    ejecutar();
  } else {
    motor_->publicar(std::move(ejecutar));
  }
}

Resultado<int> ShellDePaginas::ejecutar(std::function<Hecho()> al_estar_listo) {
  corriendo_ = true;
  motor_->publicar([this, listo = std::move(al_estar_listo)] {
    if (auto hecho = listo(); !hecho) {
      fallo_al_preparar_ = hecho.error();
      destruir_ventanas();
      motor_->terminar();
    }
  });
  motor_->correr();
  corriendo_ = false;
  motor_->cerrar_cola();
  cerradas_.clear();
  if (fallo_al_preparar_) return fallo(*fallo_al_preparar_);
  return 0;
}

Resultado<std::vector<Monitor>> ShellDePaginas::monitores() {
  return en_ui(*motor_, [this] { return motor_->monitores(); });
}

std::optional<Monitor> ShellDePaginas::monitor_principal() {
  auto m = en_ui(*motor_, [this]() -> Resultado<std::optional<Monitor>> { return motor_->monitor_principal(); });
  return m ? *m : std::nullopt;
}

void ShellDePaginas::emitir(std::string_view evento, const JsonOrdenado& carga) {
  if (motor_->en_hilo_ui()) {
    puente_.emitir(std::string(evento), carga);
    return;
  }
  motor_->publicar([this, evento = std::string(evento), carga] { puente_.emitir(evento, carga); });
}

void ShellDePaginas::emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) {
  // Always through the queue, so that events sent from any thread keep their order.
  motor_->publicar([this, pagina, evento = std::string(evento), carga] { puente_.emitir_a(pagina, evento, carga); });
}

void ShellDePaginas::salir() {
  // Posted even on the UI thread: the request that asked for it may come from a web view about to go.
  motor_->publicar([this] {
    destruir_ventanas();
    if (corriendo_) motor_->terminar();
  });
}

void ShellDePaginas::destruir_ventanas() {
  std::vector<std::shared_ptr<VistaAbierta>> abiertas;
  {
    std::lock_guard bloqueo(mutex_);
    for (auto& [etiqueta, a] : ventanas_) {
      if (a->vista) abiertas.push_back(a);
    }
  }
  for (auto& a : abiertas) {
    if (!a->destruida) a->vista->destruir();
  }
}

void ShellDePaginas::evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) {
  std::shared_ptr<VistaAbierta> a;
  {
    std::lock_guard bloqueo(mutex_);
    if (const auto it = ventanas_.find(etiqueta); it != ventanas_.end()) a = it->second;
  }
  if (!a || !a->vista || a->destruida) {
    hecho();
    return;
  }
  a->vista->evaluar(guion, std::move(hecho));
}

}  // namespace brevantix
