/*
 * Answers GETs from maps keyed by path and keeps the reports that pages POST back. The routes run
 * on the server's threads while the test fills the maps and reads the counts, so one mutex guards
 * them all. The constructor sets the routes and starts serving, which is why pages can be added
 * while it runs. A report goes from the POST route into its map, and the condition variable wakes
 * a test waiting in informe.
 */
#include "apoyo/servidor_de_paginas.hpp"

namespace brevantix::prueba {

ServidorDePrueba::ServidorDePrueba() {
  servidor_.rutas().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard bloqueo(mutex_);
    // Counted before the lookups, so a path that ends in a 404 counts too.
    ++pedidas_[req.path];
    // With one path in several maps, a redirect wins over an attachment and an attachment over a
    // page.
    if (const auto r = redirecciones_.find(req.path); r != redirecciones_.end()) {
      res.set_redirect(r->second, 302);
      return;
    }
    if (const auto a = adjuntos_.find(req.path); a != adjuntos_.end()) {
      res.set_header("Content-Disposition", "attachment; filename=\"" + a->second.second + "\"");
      res.set_content(a->second.first, "text/csv");
      return;
    }
    const auto it = paginas_.find(req.path);
    if (it == paginas_.end()) {
      res.status = 404;
      return;
    }
    res.set_content(it->second, "text/html; charset=utf-8");
  });
  servidor_.rutas().Post("/informe", [this](const httplib::Request& req, httplib::Response& res) {
    auto cuerpo = analizar_json(req.body);
    {
      std::lock_guard bloqueo(mutex_);
      // emplace keeps the first report of a name; a body that does not parse is kept as its raw
      // text.
      informes_.emplace(req.get_param_value("n"), cuerpo ? cuerpo->valor() : Json(req.body));
    }
    cambio_.notify_all();
    res.set_header("Access-Control-Allow-Origin", "*");
    res.status = 204;
  });
  // Short keep-alive, so that stopping does not wait for idle browser connections.
  servidor_.rutas().set_keep_alive_timeout(1);
  servidor_.iniciar();
}

void ServidorDePrueba::pagina(const std::string& ruta, std::string html) {
  std::lock_guard bloqueo(mutex_);
  paginas_[ruta] = std::move(html);
}

void ServidorDePrueba::adjunto(const std::string& ruta, std::string contenido, const std::string& nombre) {
  std::lock_guard bloqueo(mutex_);
  adjuntos_[ruta] = {std::move(contenido), nombre};
}

void ServidorDePrueba::redireccion(const std::string& ruta, std::string destino) {
  std::lock_guard bloqueo(mutex_);
  redirecciones_[ruta] = std::move(destino);
}

int ServidorDePrueba::pedidas(const std::string& ruta) {
  std::lock_guard bloqueo(mutex_);
  const auto it = pedidas_.find(ruta);
  return it == pedidas_.end() ? 0 : it->second;
}

std::optional<Json> ServidorDePrueba::informe(const std::string& nombre, std::chrono::milliseconds espera) {
  std::unique_lock bloqueo(mutex_);
  // The predicate is checked before waiting, so a report that came earlier returns at once.
  if (!cambio_.wait_for(bloqueo, espera, [&] { return informes_.contains(nombre); })) return std::nullopt;
  return informes_.at(nombre);
}

}  // namespace brevantix::prueba
