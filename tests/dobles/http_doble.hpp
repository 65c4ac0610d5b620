#pragma once
// An HTTP client that records requests and gives scripted answers, each from its own thread as the real
// client answers from its own, under the rules every real client keeps: requests with control characters
// and plain-HTTP addresses go nowhere, a body is cut at the cap, answers never overlap, and once stopped
// nothing more is answered or taken.

#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "plataforma/comun/peticion_segura.hpp"
#include "plataforma/servicios/http.hpp"

namespace brevantix::dobles {

class HttpDoble : public Http {
 public:
  ~HttpDoble() override { esperar(); }

  std::optional<std::string> fallo_al_preparar;
  // Answers each request; by default 200 with an empty body.
  std::function<Resultado<RespuestaHttp>(const PeticionHttp&)> contestar = [](const PeticionHttp&) -> Resultado<RespuestaHttp> {
    return RespuestaHttp{200, std::chrono::steady_clock::now(), std::string()};
  };

  std::vector<PeticionHttp> peticiones() const {
    std::lock_guard l(cerrojo_);
    return peticiones_;
  }
  std::chrono::milliseconds ultimo_limite() const {
    std::lock_guard l(cerrojo_);
    return limite_;
  }
  // Until every request so far has been answered.
  void esperar() {
    for (;;) {
      std::vector<std::thread> hilos;
      {
        std::lock_guard l(cerrojo_);
        hilos.swap(hilos_);
      }
      if (hilos.empty()) return;
      for (auto& h : hilos) h.join();
    }
  }

  Hecho enviar(PeticionHttp peticion, std::chrono::milliseconds limite, AlContestar al_contestar) override {
    if (fallo_al_preparar) return fallo(*fallo_al_preparar);
    if (auto bien = comprobar_peticion(peticion.metodo, peticion.direccion, peticion.cabeceras); !bien) return bien;
    std::lock_guard l(cerrojo_);
    if (detenido_) return fallo("the program is closing");
    limite_ = limite;
    peticiones_.push_back(peticion);
    hilos_.emplace_back([this, p = std::move(peticion), al = std::move(al_contestar)] {
      auto respuesta = p.direccion.starts_with("https://")
                           ? contestar(p)
                           : fallo("only https addresses are allowed: " + p.direccion.substr(0, p.direccion.find(':')) +
                                   " is not https");
      if (respuesta && respuesta->cuerpo && respuesta->cuerpo->size() > cuerpo_maximo_de_respuesta) {
        respuesta->cuerpo->resize(cuerpo_maximo_de_respuesta);
      }
      std::lock_guard a(respondiendo_);
      if (detenido_) return;
      al(std::move(respuesta));
    });
    return {};
  }
  void mantener_conexion(std::string direccion) override {
    std::lock_guard l(cerrojo_);
    conexiones_.push_back(std::move(direccion));
  }
  // Every address mantener_conexion was given, in order.
  std::vector<std::string> conexiones() const {
    std::lock_guard l(cerrojo_);
    return conexiones_;
  }
  void detener() override {
    std::lock_guard a(respondiendo_);
    std::lock_guard l(cerrojo_);
    detenido_ = true;
    ++detenciones;
  }
  int detenciones = 0;

 private:
  mutable std::mutex cerrojo_;
  // Held while an answer runs. Recursive: an answer may send another request or stop the client.
  std::recursive_mutex respondiendo_;
  bool detenido_ = false;
  std::vector<PeticionHttp> peticiones_;
  std::vector<std::string> conexiones_;
  std::chrono::milliseconds limite_{0};
  std::vector<std::thread> hilos_;
};

}  // namespace brevantix::dobles
