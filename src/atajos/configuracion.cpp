#include "atajos/configuracion.hpp"

#include <algorithm>
#include <optional>

#include "atajos/disparo.hpp"
#include "atajos/regla_de_tecleo.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/comun/peticion_segura.hpp"

namespace brevantix {

JsonOrdenado a_json(const EstadoDeAtajos& e) {
  JsonOrdenado fallidos = JsonOrdenado::array();
  for (const auto& f : e.fallidos) {
    JsonOrdenado o;
    o["atajo"] = f.atajo;
    o["motivo"] = f.motivo;
    fallidos.push_back(std::move(o));
  }
  JsonOrdenado j;
  j["puestos"] = e.puestos;
  j["fallidos"] = std::move(fallidos);
  j["conToken"] = e.conToken;
  return j;
}

namespace {

// What an entry asks the service for: nothing when the typing rule refuses it or it does not parse.
std::optional<Combinacion> pedida_por(const AtajoDeEfecto& a) {
  if (rechazado_por_tecleo(a.atajo)) return std::nullopt;
  auto c = interpretar_combinacion(a.atajo);
  if (!c) return std::nullopt;
  return std::move(*c);
}

bool contiene(const std::vector<Combinacion>& lista, const Combinacion& c) { return std::ranges::find(lista, c) != lista.end(); }

}  // namespace

EstadoDeAtajos aplicar_configuracion(ServiciosDeAtajos& s, Configuracion configuracion) {
  std::unique_lock cerrojo(s.estado.cerrojo);
  // What the last application left registered: every entry listed as set parsed then, and parses alike now.
  std::vector<Combinacion> puestas;
  for (const auto& atajo : s.estado.puestos) {
    if (auto c = interpretar_combinacion(atajo)) puestas.push_back(std::move(*c));
  }
  std::vector<Combinacion> pedidas;
  for (const auto& a : configuracion.lista) {
    if (auto c = pedida_por(a)) pedidas.push_back(std::move(*c));
  }
  // Only what the new list no longer asks for is released: a shortcut kept from one list to the next stays
  // registered throughout, so no press of it falls into a gap between releasing and registering again.
  for (const auto& c : puestas) {
    if (contiene(pedidas, c)) continue;
    if (auto quitado = s.servicio.quitar(c); !quitado) {
      s.bitacora.anotar("no se pudieron quitar los anteriores: " + quitado.error());
    }
  }
  // What each entry comes to: refused by the typing rule, not understood, kept from the last list, or
  // asked of the service, all at once. The first entry naming keys that stay registered keeps them; any
  // later one is asked for, and the service answers that they are taken, as it would after releasing
  // everything.
  struct Destino {
    std::optional<std::string> motivo;  // none: set
    std::string_view prefijo = "FALLÓ ";
    bool pedida = false;
  };
  std::vector<Destino> destinos(configuracion.lista.size());
  std::vector<Combinacion> conservadas;  // already registered, now claimed by an entry of the new list
  std::vector<Combinacion> a_registrar;
  for (std::size_t i = 0; i < configuracion.lista.size(); ++i) {
    const AtajoDeEfecto& a = configuracion.lista[i];
    if (rechazado_por_tecleo(a.atajo)) {
      destinos[i] = {std::string(motivo_de_tecleo), "NO PUESTO "};
      continue;
    }
    auto combinacion = interpretar_combinacion(a.atajo);
    if (!combinacion) {
      destinos[i].motivo = "el sistema no entiende esa combinación (" + combinacion.error() + ")";
    } else if (contiene(puestas, *combinacion) && !contiene(conservadas, *combinacion)) {
      conservadas.push_back(std::move(*combinacion));
    } else {
      a_registrar.push_back(std::move(*combinacion));
      destinos[i].pedida = true;
    }
  }
  // The answers come in the order the entries were asked.
  const std::vector<Hecho> registradas = s.servicio.registrar_todas(a_registrar);
  std::size_t siguiente = 0;
  std::vector<std::string> puestos;
  std::vector<AtajoFallido> fallidos;
  for (std::size_t i = 0; i < configuracion.lista.size(); ++i) {
    const AtajoDeEfecto& a = configuracion.lista[i];
    Destino& d = destinos[i];
    if (d.pedida) {
      if (const Hecho& r = registradas[siguiente++]; !r) d.motivo = r.error();
    }
    if (d.motivo) {
      s.bitacora.anotar(std::string(d.prefijo) + a.atajo + " → " + *d.motivo);
      fallidos.push_back({a.atajo, std::move(*d.motivo)});
      continue;
    }
    s.bitacora.anotar("puesto " + a.atajo + " → " + a.nombre);
    puestos.push_back(a.atajo);
  }
  s.estado.configuracion = std::move(configuracion);
  s.estado.puestos = puestos;
  s.estado.fallidos = fallidos;
  const std::uint64_t esta = ++s.estado.aplicaciones;
  const Configuracion a_guardar = s.estado.configuracion;
  // The next press finds its connection open. Under the lock, so that two applications cannot leave the
  // older one's origin warm; the client only queues it (no network here).
  const bool vinculado = !a_guardar.token.empty() && !a_guardar.baseUrl.empty();
  s.http.mantener_conexion(vinculado ? direccion_de_la_llamada(a_guardar.baseUrl, false) : std::string());
  EstadoDeAtajos respuesta{std::move(puestos), std::move(fallidos), !a_guardar.token.empty()};
  cerrojo.unlock();

  // The credential store and the disk may take seconds: presses and the state go on meanwhile. A save
  // overtaken by a later application leaves the file to that one's save.
  std::lock_guard guardando(s.estado.cerrojo_de_guardado);
  {
    std::lock_guard estado(s.estado.cerrojo);
    if (s.estado.aplicaciones != esta) return respuesta;
  }
  s.almacen.guardar(a_guardar);
  return respuesta;
}

Resultado<EstadoDeAtajos> configurar_atajos(ServiciosDeAtajos& s, std::vector<AtajoDeEfecto> lista, std::string token,
                                            std::string baseUrl) {
  if (con_controles(token)) {
    return fallo(std::string(token_con_controles));
  }
  s.bitacora.anotar("configurando " + std::to_string(lista.size()) + " atajos");
  if (token.empty()) {
    std::lock_guard cerrojo(s.estado.cerrojo);
    token = s.estado.configuracion.token;
  }
  return aplicar_configuracion(s, {std::move(lista), std::move(token), std::move(baseUrl)});
}

EstadoDeAtajos estado_de_atajos(Atajos& estado) {
  std::lock_guard cerrojo(estado.cerrojo);
  return {estado.puestos, estado.fallidos, !estado.configuracion.token.empty()};
}

void restaurar_atajos_guardados(ServiciosDeAtajos& s) {
  auto guardada = s.almacen.cargar();
  if (!guardada) {
    s.bitacora.anotar("no había configuración guardada");
    return;
  }
  s.bitacora.anotar("al arrancar, " + std::to_string(guardada->lista.size()) + " atajos guardados");
  (void)aplicar_configuracion(s, std::move(*guardada));
}

}  // namespace brevantix
