#include "plataforma/windows/http_windows.hpp"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <mutex>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/comun/hilo_del_sistema.hpp"
#include "plataforma/comun/peticion_segura.hpp"
#include "plataforma/url/url.hpp"
#include "plataforma/windows/certificado_local_windows.hpp"
#include "plataforma/windows/intercambio_winhttp.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

namespace {

// The warm-up's own limit: its connection is of no use to a press before it is up anyway.
constexpr auto limite_del_calentamiento = std::chrono::seconds(5);

// A WinHTTP session, closed (and the connections it keeps with it) once no exchange uses it any more.
struct Sesion {
  HINTERNET h = nullptr;
  std::string error;
  Sesion() { h = abrir_sesion(error); }
  ~Sesion() {
    if (h) WinHttpCloseHandle(h);
  }
  Sesion(const Sesion&) = delete;
  Sesion& operator=(const Sesion&) = delete;
};

// The https origin of an address, as the exchanges compare it; empty for anything else.
std::string origen_https(const std::string& direccion) {
  auto url = analizar_url(direccion);
  if (!url || url->esquema() != "https") return {};
  return url->origen();
}

}  // namespace

struct HttpWindows::Compartido {
  Compartido(std::string certificado_local, std::vector<std::string> hosts)
      : certificado(std::move(certificado_local), std::move(hosts)), sesion(std::make_shared<Sesion>()) {}

  const CertificadoLocal certificado;
  // The session of the origin kept warm: a new origin gets a new session, and the old one closes with
  // its connections when its last exchange ends.
  std::mutex cerrojo_de_sesion;  // guards the two below
  std::shared_ptr<Sesion> sesion;
  std::string caliente;
  std::atomic<std::size_t> calentadas{0};
  // Held while an answer runs, so that answers never overlap and none starts once stopped. Recursive: an
  // answer may send another request or stop the client.
  std::recursive_mutex cerrojo;
  bool detenido = false;
};

HttpWindows::HttpWindows(std::string certificado_local, std::vector<std::string> hosts_con_certificado)
    : compartido_(std::make_shared<Compartido>(std::move(certificado_local), std::move(hosts_con_certificado))) {}

HttpWindows::~HttpWindows() { detener(); }

Hecho HttpWindows::enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) {
  std::shared_ptr<Sesion> sesion;
  std::string caliente;
  {
    std::lock_guard l(compartido_->cerrojo_de_sesion);
    sesion = compartido_->sesion;
    caliente = compartido_->caliente;
  }
  if (!sesion->h) return fallo(sesion->error);
  // WinHTTP reads the headers up to their first NUL: refused before any of them is handed over.
  if (auto bien = comprobar_peticion(peticion.metodo, peticion.direccion, peticion.cabeceras); !bien) return bien;
  std::lock_guard l(compartido_->cerrojo);
  if (compartido_->detenido) return fallo("the program is closing");
  auto lanzado = lanzar_hilo_suelto([c = compartido_, sesion = std::move(sesion), caliente = std::move(caliente),
                                     peticion = std::move(peticion), limite, al_contestar = std::move(al_contestar)]() mutable {
    auto resultado = intercambiar(sesion->h, c->certificado, std::move(peticion), limite, caliente);
    sesion.reset();  // the session may close with this exchange; not while the answer runs
    std::lock_guard l(c->cerrojo);
    if (c->detenido || !al_contestar) return;
    // The caller's code runs on this thread: nothing it throws may end the program.
    con_barrera("an HTTP answer", [&] { al_contestar(std::move(resultado)); });
  });
  if (!lanzado) return fallo("could not start the request's thread: " + lanzado.error());
  return {};
}

void HttpWindows::mantener_conexion(std::string direccion) {
  const std::string origen = origen_https(direccion);
  std::shared_ptr<Sesion> sesion;
  {
    std::lock_guard l(compartido_->cerrojo_de_sesion);
    if (origen != compartido_->caliente) {
      compartido_->sesion = std::make_shared<Sesion>();
      compartido_->caliente = origen;
    }
    sesion = compartido_->sesion;
  }
  if (origen.empty() || !sesion->h) return;
  {
    std::lock_guard l(compartido_->cerrojo);
    if (compartido_->detenido) return;
  }
  // Nobody waits for it: a warm-up that fails leaves the next request to open its own connection.
  (void)lanzar_hilo_suelto([c = compartido_, sesion = std::move(sesion), origen] {
    if (calentar(sesion->h, c->certificado, origen, limite_del_calentamiento)) ++c->calentadas;
  });
}

std::size_t HttpWindows::conexiones_calentadas() const { return compartido_->calentadas; }

void HttpWindows::detener() {
  std::lock_guard l(compartido_->cerrojo);
  compartido_->detenido = true;
}

}  // namespace brevantix::windows
