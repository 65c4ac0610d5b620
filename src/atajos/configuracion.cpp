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

// An entry as the rules read it: refused for typing, or what the grammar made of it.
struct Lectura {
  bool tecleo = false;
  Resultado<Combinacion> combinacion = fallo(std::string());
};

// The typing rule by the text, then, for what parses, by what its keys type on this keyboard.
std::vector<Lectura> leer(AtajosGlobales& servicio, const std::vector<AtajoDeEfecto>& lista) {
  std::vector<Lectura> lecturas(lista.size());
  std::vector<Combinacion> a_juzgar;
  std::vector<std::size_t> de;
  for (std::size_t i = 0; i < lista.size(); ++i) {
    lecturas[i].tecleo = rechazado_por_tecleo(lista[i].atajo);
    if (lecturas[i].tecleo) continue;
    lecturas[i].combinacion = interpretar_combinacion(lista[i].atajo);
    if (!lecturas[i].combinacion) continue;
    a_juzgar.push_back(*lecturas[i].combinacion);
    de.push_back(i);
  }
  const std::vector<bool> escriben = servicio.escriben(a_juzgar);
  for (std::size_t j = 0; j < de.size(); ++j) lecturas[de[j]].tecleo = escriben[j];
  return lecturas;
}

bool contiene(const std::vector<Combinacion>& lista, const Combinacion& c) { return std::ranges::find(lista, c) != lista.end(); }

// The combination an entry asked the service for, if its text passed the typing rule and parsed.
std::optional<Combinacion> pedida_por(const AtajoDeEfecto& a) {
  if (rechazado_por_tecleo(a.atajo)) return std::nullopt;
  auto c = interpretar_combinacion(a.atajo);
  if (!c) return std::nullopt;
  return std::move(*c);
}

}  // namespace

EstadoDeAtajos aplicar_configuracion(ServiciosDeAtajos& s, Configuracion configuracion) {
  std::unique_lock cerrojo(s.estado.cerrojo);
  // What the last application left registered: every entry listed as set parsed then, and parses alike now.
  std::vector<Combinacion> puestas;
  for (const auto& atajo : s.estado.puestos) {
    if (auto c = interpretar_combinacion(atajo)) puestas.push_back(std::move(*c));
  }
  const std::vector<Lectura> lecturas = leer(s.servicio, configuracion.lista);
  std::vector<Combinacion> pedidas;
  for (const auto& l : lecturas) {
    if (!l.tecleo && l.combinacion) pedidas.push_back(*l.combinacion);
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
  std::vector<std::string> descripciones;  // each one's `nombre`, for a desktop that shows it
  for (std::size_t i = 0; i < configuracion.lista.size(); ++i) {
    if (lecturas[i].tecleo) {
      destinos[i] = {std::string(motivo_de_tecleo), "NO PUESTO "};
      continue;
    }
    const Resultado<Combinacion>& combinacion = lecturas[i].combinacion;
    if (!combinacion) {
      destinos[i].motivo = "el sistema no entiende esa combinación (" + combinacion.error() + ")";
    } else if (contiene(puestas, *combinacion) && !contiene(conservadas, *combinacion)) {
      conservadas.push_back(*combinacion);
    } else {
      a_registrar.push_back(*combinacion);
      descripciones.push_back(configuracion.lista[i].nombre);
      destinos[i].pedida = true;
    }
  }
  // The answers come in the order the entries were asked.
  const std::vector<Hecho> registradas = s.servicio.registrar_todas(a_registrar, descripciones);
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

void atender_perdidos(ServiciosDeAtajos& s) {
  std::lock_guard cerrojo(s.estado.cerrojo);
  std::vector<AtajoPerdido> perdidos = s.servicio.perdidos();
  if (perdidos.empty()) return;
  // Both lists follow the list's order, so one walk tells each entry's place; an entry listed as set comes
  // before a later one of the same text, which then failed as taken.
  const auto& antes_puestos = s.estado.puestos;
  const auto& antes_fallidos = s.estado.fallidos;
  std::size_t p = 0;
  std::size_t f = 0;
  std::vector<std::string> puestos;
  std::vector<AtajoFallido> fallidos;
  std::vector<std::string> lineas;
  for (const auto& a : s.estado.configuracion.lista) {
    if (p < antes_puestos.size() && antes_puestos[p] == a.atajo) {
      ++p;
      const auto c = interpretar_combinacion(a.atajo);
      const auto perdido = c ? std::ranges::find(perdidos, *c, &AtajoPerdido::combinacion) : perdidos.end();
      if (perdido == perdidos.end()) {
        puestos.push_back(a.atajo);
        continue;
      }
      std::string motivo = perdido->escribe ? std::string(motivo_de_tecleo) : perdido->motivo;
      lineas.push_back((perdido->escribe ? "NO PUESTO " : "FALLÓ ") + a.atajo + " → " + motivo);
      fallidos.push_back({a.atajo, std::move(motivo)});
      perdidos.erase(perdido);
    } else if (f < antes_fallidos.size() && antes_fallidos[f].atajo == a.atajo) {
      fallidos.push_back(antes_fallidos[f++]);
    }
  }
  // Lists that do not follow the configuration were not written by an application: left as they are.
  if (p != antes_puestos.size() || f != antes_fallidos.size()) return;
  for (const auto& l : lineas) s.bitacora.anotar(l);
  s.estado.puestos = std::move(puestos);
  s.estado.fallidos = std::move(fallidos);
}

bool tomar_cambios(ServiciosDeAtajos& s, std::span<const CambioDeAtajo> cambios) {
  // Told on the service's thread, which a configuration being applied may be waiting for: never wait here.
  std::unique_lock cerrojo(s.estado.cerrojo, std::try_to_lock);
  if (!cerrojo.owns_lock()) return false;
  const auto& lista = s.estado.configuracion.lista;
  std::vector<std::string> puestos;
  std::vector<AtajoFallido> fallidos;
  std::size_t p = 0, f = 0;  // both lists follow the entries' order
  std::vector<Combinacion> vistas;  // the first entry of each combination is the one the service holds
  for (const AtajoDeEfecto& a : lista) {
    std::optional<std::string> motivo;  // none: set
    if (p < s.estado.puestos.size() && s.estado.puestos[p] == a.atajo) {
      ++p;
    } else if (f < s.estado.fallidos.size() && s.estado.fallidos[f].atajo == a.atajo) {
      motivo = s.estado.fallidos[f++].motivo;
    } else {
      continue;  // not an entry of the last application
    }
    const auto c = pedida_por(a);
    if (c && !contiene(vistas, *c)) {
      vistas.push_back(*c);
      const auto cambio = std::ranges::find(cambios, *c, &CambioDeAtajo::combinacion);
      // A repeated answer changes nothing and is not logged again.
      if (cambio != cambios.end() && cambio->estado && motivo) {
        motivo.reset();
        s.bitacora.anotar("puesto " + a.atajo + " → " + a.nombre +
                          (cambio->disparador.empty() ? "" : " (en el escritorio: " + cambio->disparador + ")"));
      } else if (cambio != cambios.end() && !cambio->estado && (!motivo || *motivo != cambio->estado.error())) {
        motivo = cambio->estado.error();
        s.bitacora.anotar("FALLÓ " + a.atajo + " → " + *motivo);
      }
    }
    if (motivo) {
      fallidos.push_back({a.atajo, std::move(*motivo)});
    } else {
      puestos.push_back(a.atajo);
    }
  }
  s.estado.puestos = std::move(puestos);
  s.estado.fallidos = std::move(fallidos);
  return true;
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
