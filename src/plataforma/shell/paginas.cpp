#include "plataforma/shell/paginas.hpp"

#include <algorithm>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/shell/comandos_integrados.hpp"
#include "plataforma/shell/puente/guion_de_pagina.hpp"
#include "plataforma/shell/textos_de_comandos.hpp"

namespace brevantix {

PuenteDePaginas::PuenteDePaginas(MotorDePaginas& motor, std::string nombre_de_la_app, std::string version_de_la_app)
    : motor_(motor),
      nombre_(std::move(nombre_de_la_app)),
      version_(std::move(version_de_la_app)),
      entrega_([&motor](const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) {
        motor.evaluar_en(etiqueta, guion, std::move(hecho));
      }) {}

void PuenteDePaginas::atender(ManejadorDeSolicitudes manejador) { manejador_ = std::move(manejador); }

void PuenteDePaginas::recibir(const std::string& etiqueta, PeticionDePagina peticion, Responder responder) {
  if (!manejador_) {
    responder(fallo(texto_de_acceso_denegado(peticion.comando)));
    return;
  }
  Responder si_lanza = responder;  // a reply already given stays the only one
  try {
    manejador_(Solicitud{std::move(peticion.comando), std::move(peticion.argumentos),
                         Remitente{etiqueta, std::move(peticion.origen)}, std::move(peticion.adjuntos)},
               std::move(responder));
  } catch (...) {
    si_lanza(fallo("error interno: " + texto_de_la_excepcion_en_curso()));
  }
}

Respuesta PuenteDePaginas::comando_integrado(const Solicitud& solicitud) {
  ServiciosIntegrados s{nombre_, version_, oyentes_, motor_.ventana(solicitud.remitente.ventana),
                        [this] { return motor_.monitores(); },
                        [this](const std::string& evento, const JsonOrdenado& carga) { return emitir(evento, carga, Emisor::pagina); }};
  return resultado_con_barrera([&] { return ejecutar_comando_integrado(solicitud, s); });
}

Hecho PuenteDePaginas::emitir(const std::string& evento, const JsonOrdenado& carga, Emisor emisor) {
  Hecho hecho;
  for (const auto& [etiqueta, origenes] : oyentes_.destinos(evento)) {
    auto h = entrega_.entregar(etiqueta, evento, guion_de_evento(evento, carga, origenes), emisor);
    if (!h && hecho) hecho = std::move(h);
  }
  return hecho;
}

Hecho PuenteDePaginas::emitir_a(const Remitente& pagina, const std::string& evento, const JsonOrdenado& carga) {
  const auto destinos = oyentes_.destinos(evento);
  const auto it = destinos.find(pagina.ventana);
  if (it == destinos.end() || std::ranges::find(it->second, pagina.origen) == it->second.end()) return {};
  return entrega_.entregar(pagina.ventana, evento, guion_de_evento(evento, carga, {pagina.origen}), Emisor::programa);
}

void PuenteDePaginas::olvidar_ventana(std::string_view etiqueta) {
  oyentes_.olvidar_ventana(etiqueta);
  entrega_.olvidar_ventana(etiqueta);
}

}  // namespace brevantix
