#include "main/recepcion_de_solicitudes.hpp"

#include "main/acceso.hpp"
#include "main/argumentos.hpp"
#include "main/indice_de_comandos.hpp"
#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {

RecepcionDeSolicitudes::RecepcionDeSolicitudes(Shell& shell, Despachador& despachador, ComandosDeActualizacion* actualizacion)
    : shell_(shell), despachador_(despachador), actualizacion_(actualizacion) {}

void RecepcionDeSolicitudes::recibir(Solicitud solicitud, Responder responder) {
  if (!abierto_) {
    en_espera_.emplace_back(std::move(solicitud), std::move(responder));
    return;
  }
  atender(std::move(solicitud), std::move(responder));
}

void RecepcionDeSolicitudes::abrir() {
  abierto_ = true;
  while (!en_espera_.empty()) {
    auto [solicitud, responder] = std::move(en_espera_.front());
    en_espera_.pop_front();
    atender(std::move(solicitud), std::move(responder));
  }
}

void RecepcionDeSolicitudes::atender(Solicitud solicitud, Responder responder) {
  const Remitente& r = solicitud.remitente;
  // The one look-up: it finds who may call the name and which group answers it.
  const EntradaDelIndice* entrada = indice_de_comandos().buscar(solicitud.comando);
  if (!entrada || !acceso_permitido(*entrada, r.ventana, r.origen)) {
    responder(fallo(texto_de_acceso_denegado(solicitud.comando)));
    return;
  }
  // Every reader below copies or writes the arguments: text nested too deep is refused here, once.
  if (auto profundidad = comprobar_profundidad(solicitud.argumentos); !profundidad) {
    responder(fallo(texto_de_argumentos_invalidos(solicitud.comando, profundidad.error())));
    return;
  }
  if (entrada->comando) {
    despachador_.despachar(*entrada->comando, std::move(solicitud), std::move(responder));
    return;
  }
  // The other commands read their arguments as JSON alone.
  if (!solicitud.adjuntos.empty()) {
    solicitud.argumentos = con_adjuntos_en_linea(solicitud.argumentos, solicitud.adjuntos);
    solicitud.adjuntos.clear();
  }
  if (actualizacion_ && entrada->actualizacion) {
    actualizacion_->atender(*entrada->actualizacion, solicitud, std::move(responder));
  } else {
    shell_.comando_integrado(solicitud, std::move(responder));
  }
}

}  // namespace brevantix
