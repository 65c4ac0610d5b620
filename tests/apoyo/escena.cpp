/*
 * Runs a test against a real GTK shell. correr runs the shell's loop and, beside it, the test's
 * script on a thread of its own; the script opens windows with abrir, and their pages report back
 * through commands starting with "prueba.". recibir stores those reports under mutex_ and wakes
 * esperar, while other commands go on to the request entry built by fijar_cuerpos.
 */
#include "apoyo/escena.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "apoyo/proceso.hpp"
#include "apoyo/servidor_https.hpp"
#include "config/identidad.hpp"

namespace brevantix::prueba {

// The body runs inside an async function, so it may use await; anything it throws arrives as the
// report "prueba.excepcion".
std::string pagina_de_prueba(const std::string& cuerpo, const std::string& cabeza) {
  return "<!doctype html><html><head><meta charset=\"utf-8\">" + cabeza +
         "</head><body><script>\n"
         "const informar = (n, d) => brevantix.invoke('prueba.' + n, d === undefined ? {} : d);\n"
         "(async () => {\n" +
         cuerpo +
         "\n})().catch(e => informar('excepcion', { e: String(e) }));\n"
         "</script></body></html>";
}

Escena::Escena(std::vector<std::string> hosts_confiados)
    : politica_("default-src 'self' https: 'unsafe-inline'"),
      pagina_local_(std::make_shared<std::string>(pagina_de_prueba(""))),
      mutex_pagina_(std::make_shared<std::mutex>()) {
  AjustesDelShell a;
  a.nombre_de_la_app = std::string(config::producto);
  a.version_de_la_app = std::string(config::version);
  // The callback shares ownership of the text and its lock instead of holding the Escena, and
  // locks so that fijar_pagina_local can replace the page while the shell is in use.
  a.pagina_de_carga = [p = pagina_local_, m = mutex_pagina_] {
    std::lock_guard bloqueo(*m);
    return *p;
  };
  a.politica_de_contenido = politica_;
  a.certificado_local = certificado_de_prueba().pem;
  a.hosts_con_certificado = std::move(hosts_confiados);
  shell_ = std::make_unique<linux_gtk::ShellGtk>(std::move(a));
  fijar_cuerpos({});
}

Escena::~Escena() {
  // Pending tasks finish first, while the entry and shell still exist; the entry then goes before
  // the shell it refers to.
  tareas_.esperar();
  entrada_.reset();
  shell_.reset();
}

void Escena::fijar_pagina_local(std::string html) {
  std::lock_guard bloqueo(*mutex_pagina_);
  *pagina_local_ = std::move(html);
}

void Escena::fijar_cuerpos(CuerposDeComandos cuerpos) {
  // The old entry refers to the Actualizador that the next line replaces, so it must go first.
  entrada_.reset();
  actualizador_ = std::make_unique<actualizador::Actualizador>(actualizador::AjustesDelActualizador{}, descargador_, instalador_);
  entrada_ = std::make_unique<EntradaDeSolicitudes>(*shell_, tareas_, std::move(cuerpos), *actualizador_, reinicio_);
}

std::shared_ptr<Ventana> Escena::abrir(const std::string& etiqueta, const std::string& direccion,
                                       std::function<void(AjustesDeVentana&)> ajustar) {
  AjustesDeVentana a;
  a.etiqueta = etiqueta;
  a.direccion = direccion;
  a.titulo = "Prueba " + etiqueta;
  a.tamano = {480, 360};
  if (ajustar) ajustar(a);
  {
    // Noted before creation; if that fails, the closing pass in correr finds no window under the
    // label and skips it.
    std::lock_guard bloqueo(mutex_);
    etiquetas_.push_back(etiqueta);
  }
  auto v = shell_->crear_ventana(a);
  EXPECT_TRUE(v.has_value()) << (v ? "" : v.error());
  return v ? *v : nullptr;
}

void Escena::recibir(Solicitud solicitud, Responder responder) {
  if (solicitud.comando.starts_with("prueba.")) {
    auto argumentos = analizar_json(solicitud.argumentos);
    {
      // The report is stored before the page gets its answer, so a page that awaited informar
      // knows the test can already see it.
      std::lock_guard bloqueo(mutex_);
      informes_.push_back({solicitud.comando, argumentos ? argumentos->valor() : Json(nullptr), solicitud.remitente});
    }
    cambio_.notify_all();
    responder(Json(nullptr));
    return;
  }
  entrada_->recepcion.recibir(std::move(solicitud), std::move(responder));
}

Resultado<int> Escena::correr(std::function<void()> guion) {
  if (auto h = shell_->iniciar(); !h) return fallo(h.error());
  shell_->atender([this](Solicitud s, Responder r) { recibir(std::move(s), std::move(r)); });
  std::thread trabajador;
  auto estado = shell_->ejecutar([&]() -> Hecho {
    entrada_->recepcion.abrir();
    // A hidden window keeps the loop alive even when a test's own windows fail to open.
    abrir("ancla", "about:blank", [](AjustesDeVentana& a) { a.visible = false; });
    // The script has its own thread so that its waits do not stall the loop. Once it returns, the
    // windows opened through abrir are closed, the hidden one included, which lets the loop end.
    trabajador = std::thread([&] {
      guion();
      std::vector<std::string> etiquetas;
      {
        // Closing works on a copy, leaving mutex_ free for reports that arrive meanwhile.
        std::lock_guard bloqueo(mutex_);
        etiquetas = etiquetas_;
      }
      for (const auto& e : etiquetas) {
        if (auto v = shell_->ventana(e)) (void)v->cerrar();
      }
    });
    return {};
  });
  trabajador.join();
  return estado;
}

std::optional<Informe> Escena::esperar(const std::string& comando, std::function<bool(const Informe&)> filtro,
                                       std::chrono::milliseconds espera) {
  std::unique_lock bloqueo(mutex_);
  std::optional<Informe> hallado;
  // The condition is tested before waiting, so an earlier report counts at once. Reports are not
  // consumed: a second identical call gives the same first match. filtro runs with mutex_ held, so
  // it must not call informes; on timeout the result is empty.
  cambio_.wait_for(bloqueo, espera, [&] {
    for (const auto& i : informes_) {
      if (i.comando == comando && (!filtro || filtro(i))) {
        hallado = i;
        return true;
      }
    }
    return false;
  });
  return hallado;
}

std::vector<Informe> Escena::informes() {
  std::lock_guard bloqueo(mutex_);
  return informes_;
}

std::string salida_de(const std::string& orden) { return ejecutar({"sh", "-c", orden + " 2>/dev/null"}).salida; }

}  // namespace brevantix::prueba
