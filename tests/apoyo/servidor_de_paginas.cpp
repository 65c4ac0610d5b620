#include "apoyo/servidor_de_paginas.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace brevantix::prueba {

Certificado::~Certificado() {
  std::error_code e;
  std::filesystem::remove_all(directorio, e);
}

namespace {

// A fresh directory holding cert.pem and key.pem.
std::string generar_certificado() {
  char plantilla[] = "/tmp/brevantix-cert-XXXXXX";
  const char* dir = ::mkdtemp(plantilla);
  if (!dir) throw std::runtime_error("mkdtemp failed");
  const std::string d = dir;
  const std::string orden =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " + d + "/key.pem -out " + d + "/cert.pem" +
      " >/dev/null 2>&1";
  if (std::system(orden.c_str()) != 0) throw std::runtime_error("openssl could not make the test certificate");
  return d;
}

}  // namespace

const Certificado& certificado_de_prueba() {
  static const std::string d = generar_certificado();
  static const Certificado c{d, d + "/cert.pem", d + "/key.pem"};
  return c;
}

ServidorDePrueba::ServidorDePrueba()
    : servidor_(certificado_de_prueba().pem.c_str(), certificado_de_prueba().clave.c_str()) {
  servidor_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard bloqueo(mutex_);
    ++pedidas_[req.path];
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
  servidor_.Post("/informe", [this](const httplib::Request& req, httplib::Response& res) {
    auto cuerpo = analizar_json(req.body);
    {
      std::lock_guard bloqueo(mutex_);
      informes_.emplace(req.get_param_value("n"), cuerpo ? cuerpo->valor() : Json(req.body));
    }
    cambio_.notify_all();
    res.set_header("Access-Control-Allow-Origin", "*");
    res.status = 204;
  });
  // Short keep-alive, so that stopping does not wait for idle browser connections.
  servidor_.set_keep_alive_timeout(1);
  puerto_ = servidor_.bind_to_any_port("127.0.0.1");
  if (puerto_ <= 0) throw std::runtime_error("the test server cannot bind");
  hilo_ = std::thread([this] { servidor_.listen_after_bind(); });
}

ServidorDePrueba::~ServidorDePrueba() {
  servidor_.stop();
  hilo_.join();
}

std::string ServidorDePrueba::origen() const { return "https://127.0.0.1:" + std::to_string(puerto_); }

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
  if (!cambio_.wait_for(bloqueo, espera, [&] { return informes_.contains(nombre); })) return std::nullopt;
  return informes_.at(nombre);
}

}  // namespace brevantix::prueba
