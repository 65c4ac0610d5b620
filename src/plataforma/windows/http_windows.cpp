#include "plataforma/windows/http_windows.hpp"

#include <windows.h>
#include <winhttp.h>

#include <mutex>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/comun/hilo_del_sistema.hpp"
#include "plataforma/comun/peticion_segura.hpp"
#include "plataforma/windows/certificado_local_windows.hpp"
#include "plataforma/windows/intercambio_winhttp.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {

struct HttpWindows::Compartido {
  Compartido(std::string certificado_local, std::vector<std::string> hosts)
      : certificado(std::move(certificado_local), std::move(hosts)) {
    sesion = abrir_sesion(error_de_sesion);
  }
  ~Compartido() {
    if (sesion) WinHttpCloseHandle(sesion);
  }

  const CertificadoLocal certificado;
  HINTERNET sesion = nullptr;
  std::string error_de_sesion;
  // Held while an answer runs, so that answers never overlap and none starts once stopped. Recursive: an
  // answer may send another request or stop the client.
  std::recursive_mutex cerrojo;
  bool detenido = false;
};

HttpWindows::HttpWindows(std::string certificado_local, std::vector<std::string> hosts_con_certificado)
    : compartido_(std::make_shared<Compartido>(std::move(certificado_local), std::move(hosts_con_certificado))) {}

HttpWindows::~HttpWindows() { detener(); }

Hecho HttpWindows::enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) {
  if (!compartido_->sesion) return fallo(compartido_->error_de_sesion);
  // WinHTTP reads the headers up to their first NUL: refused before any of them is handed over.
  if (auto bien = comprobar_peticion(peticion.metodo, peticion.direccion, peticion.cabeceras); !bien) return bien;
  std::lock_guard l(compartido_->cerrojo);
  if (compartido_->detenido) return fallo("the program is closing");
  auto lanzado = lanzar_hilo_suelto([c = compartido_, peticion = std::move(peticion), limite,
                                     al_contestar = std::move(al_contestar)]() mutable {
    auto resultado = intercambiar(c->sesion, c->certificado, std::move(peticion), limite);
    std::lock_guard l(c->cerrojo);
    if (c->detenido || !al_contestar) return;
    // The caller's code runs on this thread: nothing it throws may end the program.
    con_barrera("an HTTP answer", [&] { al_contestar(std::move(resultado)); });
  });
  if (!lanzado) return fallo("could not start the request's thread: " + lanzado.error());
  return {};
}

void HttpWindows::detener() {
  std::lock_guard l(compartido_->cerrojo);
  compartido_->detenido = true;
}

}  // namespace brevantix::windows
