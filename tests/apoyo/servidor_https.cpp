/*
 * Makes one self-signed certificate per process and runs a cpp-httplib TLS server on a thread of
 * its own. iniciar binds before it starts the thread, so the port is already known when the loop
 * begins. detener stops the loop and joins the thread, and the destructor relies on it.
 */
#include "apoyo/servidor_https.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace brevantix::prueba {
namespace {

Certificado* generar_certificado() {
  auto* c = new Certificado{CarpetaTemporal("brevantix-cert"), {}, {}};
  c->pem = (c->carpeta.ruta() / "cert.pem").string();
  c->clave = (c->carpeta.ruta() / "key.pem").string();
  // -nodes leaves the key without a passphrase, so loading it never prompts; clients match the
  // host against subjectAltName, hence the address and localhost there.
  const std::string orden =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " + c->clave + " -out " + c->pem +
      " >/dev/null 2>&1";
  if (std::system(orden.c_str()) != 0) throw std::runtime_error("openssl could not make the test certificate");
  return c;
}

}  // namespace

const Certificado& certificado_de_prueba() {
  // Removed at exit with the folder it lives in.
  static const std::unique_ptr<Certificado> c(generar_certificado());
  return *c;
}

ServidorHttps::ServidorHttps(std::size_t hilos)
    : servidor_(certificado_de_prueba().pem.c_str(), certificado_de_prueba().clave.c_str()) {
  // cpp-httplib takes ownership of the pool returned here.
  if (hilos > 0) servidor_.new_task_queue = [hilos] { return new httplib::ThreadPool(hilos); };
}

void ServidorHttps::iniciar() {
  puerto_ = servidor_.bind_to_any_port("127.0.0.1");
  if (puerto_ <= 0) throw std::runtime_error("the test server cannot bind");
  hilo_ = std::thread([this] { servidor_.listen_after_bind(); });
  // A stop that comes before the server's loop has started is lost, and the loop then never ends.
  while (!servidor_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServidorHttps::~ServidorHttps() { detener(); }

void ServidorHttps::detener() {
  // Not joinable when iniciar never started the thread or an earlier detener joined it, so a
  // repeated call does nothing.
  if (!hilo_.joinable()) return;
  servidor_.stop();
  hilo_.join();
}

std::string ServidorHttps::origen() const { return "https://127.0.0.1:" + std::to_string(puerto_); }

std::string ServidorHttps::url(std::string_view ruta) const { return origen() + std::string(ruta); }

}  // namespace brevantix::prueba
