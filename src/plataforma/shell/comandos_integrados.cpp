#include "plataforma/shell/comandos_integrados.hpp"

#include <map>

#include "plataforma/shell/textos_de_comandos.hpp"

namespace brevantix {
namespace {

using Cuerpo = std::function<Respuesta(const Json& argumentos, ServiciosIntegrados& s, const Solicitud& solicitud)>;

// One required member of the arguments object.
Resultado<const Json*> miembro(const Json& argumentos, std::string_view comando, std::string_view clave) {
  const auto it = argumentos.find(std::string(clave));
  if (it == argumentos.end()) {
    return fallo(texto_de_argumento_invalido(clave, comando, texto_de_clave_ausente(comando, clave)));
  }
  return &*it;
}

Resultado<std::string> texto(const Json& argumentos, std::string_view comando, std::string_view clave) {
  auto m = miembro(argumentos, comando, clave);
  if (!m) return fallo(m.error());
  auto t = leer_texto(**m);
  if (!t) return fallo(texto_de_argumento_invalido(clave, comando, t.error()));
  return t;
}

JsonOrdenado tamano(TamanoFisico t) { return {{"width", t.ancho}, {"height", t.alto}}; }
JsonOrdenado posicion(PosicionFisica p) { return {{"x", p.x}, {"y", p.y}}; }

// A query or an action on the calling window, turned into the reply's JSON.
template <class F>
Cuerpo de_ventana(F f) {
  return [f = std::move(f)](const Json&, ServiciosIntegrados& s, const Solicitud&) -> Respuesta {
    if (!s.ventana) return fallo(texto_ventana_cerrada);
    return f(*s.ventana);
  };
}

template <class T, class A>
Respuesta como_json(Resultado<T> r, A a_json) {
  if (!r) return fallo(r.error());
  return a_json(*r);
}

Respuesta nada(Hecho h) {
  if (!h) return fallo(h.error());
  return JsonOrdenado(nullptr);
}

Respuesta escuchar(const Json& a, ServiciosIntegrados& s, const Solicitud& solicitud) {
  auto evento = texto(a, solicitud.comando, "event");
  if (!evento) return fallo(evento.error());
  auto id = s.oyentes.escuchar(solicitud.remitente.ventana, solicitud.remitente.origen, std::move(*evento));
  if (!id) return fallo(id.error());
  return JsonOrdenado(*id);
}

Respuesta dejar_de_escuchar(const Json& a, ServiciosIntegrados& s, const Solicitud& solicitud) {
  auto evento = texto(a, solicitud.comando, "event");
  if (!evento) return fallo(evento.error());
  auto id = miembro(a, solicitud.comando, "id");
  if (!id) return fallo(id.error());
  if (!(*id)->is_number_unsigned()) {
    return fallo(texto_de_argumento_invalido("id", solicitud.comando,
                                             "invalid type: " + describir(**id) + ", expected a listener id"));
  }
  s.oyentes.dejar(solicitud.remitente.ventana, *evento, *(*id)->get_ptr<const Json::number_unsigned_t*>());
  return JsonOrdenado(nullptr);
}

Respuesta emitir(const Json& a, ServiciosIntegrados& s, const Solicitud& solicitud) {
  auto evento = texto(a, solicitud.comando, "event");
  if (!evento) return fallo(evento.error());
  // The payload goes on as it was sent, its members in their order; an event may carry nothing.
  JsonOrdenado carga(nullptr);
  if (auto ordenados = analizar_json_ordenado(solicitud.argumentos); ordenados && ordenados->is_object()) {
    if (const auto it = ordenados->find("payload"); it != ordenados->end()) carga = std::move(*it);
  }
  return nada(s.emitir(*evento, carga));
}

struct EntradaIntegrada {
  std::string_view nombre;
  Cuerpo cuerpo;
};

// The shell's whole set, in the order the grant lists it.
const std::vector<EntradaIntegrada>& entradas() {
  static const std::vector<EntradaIntegrada> e = {
      {"app.name", [](const Json&, ServiciosIntegrados& s, const Solicitud&) -> Respuesta { return JsonOrdenado(s.nombre_de_la_app); }},
      {"app.version", [](const Json&, ServiciosIntegrados& s, const Solicitud&) -> Respuesta { return JsonOrdenado(s.version_de_la_app); }},
      {"event.listen", escuchar},
      {"event.unlisten", dejar_de_escuchar},
      {"event.emit", emitir},
      {"window.title", de_ventana([](Ventana& v) { return como_json(v.titulo(), [](const std::string& t) { return JsonOrdenado(t); }); })},
      {"window.innerSize", de_ventana([](Ventana& v) { return como_json(v.tamano_interior(), tamano); })},
      {"window.outerPosition", de_ventana([](Ventana& v) { return como_json(v.posicion_exterior(), posicion); })},
      {"window.scaleFactor", de_ventana([](Ventana& v) { return como_json(v.escala(), [](double e) { return JsonOrdenado(e); }); })},
      {"window.isVisible", de_ventana([](Ventana& v) { return como_json(v.visible(), [](bool b) { return JsonOrdenado(b); }); })},
      {"window.isMaximized", de_ventana([](Ventana& v) { return como_json(v.maximizada(), [](bool b) { return JsonOrdenado(b); }); })},
      {"window.currentMonitor", de_ventana([](Ventana& v) {
         return como_json(v.monitor_actual(), [](const std::optional<Monitor>& m) {
           return m ? monitor_a_json(*m) : JsonOrdenado(nullptr);
         });
       })},
      {"window.availableMonitors", [](const Json&, ServiciosIntegrados& s, const Solicitud&) -> Respuesta {
         return como_json(s.monitores(), [](const std::vector<Monitor>& todos) {
           JsonOrdenado lista = JsonOrdenado::array();
           for (const auto& m : todos) lista.push_back(monitor_a_json(m));
           return lista;
         });
       }},
      {"window.startDragging", de_ventana([](Ventana& v) { return nada(v.iniciar_arrastre()); })},
      {"window.toggleMaximize", de_ventana([](Ventana& v) { return nada(v.alternar_maximizado()); })},
  };
  return e;
}

const std::map<std::string_view, const Cuerpo*, std::less<>>& cuerpos() {
  static const auto c = [] {
    std::map<std::string_view, const Cuerpo*, std::less<>> c;
    for (const auto& e : entradas()) c.emplace(e.nombre, &e.cuerpo);
    return c;
  }();
  return c;
}

}  // namespace

JsonOrdenado monitor_a_json(const Monitor& m) {
  return {{"name", m.nombre},
          {"size", tamano(m.tamano)},
          {"position", posicion(m.posicion)},
          {"workArea", {{"position", posicion(m.area_de_trabajo.posicion)}, {"size", tamano(m.area_de_trabajo.tamano)}}},
          {"scaleFactor", m.escala}};
}

Respuesta ejecutar_comando_integrado(const Solicitud& solicitud, ServiciosIntegrados& s) {
  // Arguments are one object; anything else reads as an empty one, so required keys are reported missing.
  auto documento = analizar_json(solicitud.argumentos);
  const Json argumentos =
      documento && documento->valor().is_object() ? std::move(*documento).soltar() : Json::object();
  const auto it = cuerpos().find(solicitud.comando);
  if (it == cuerpos().end()) return fallo(texto_de_comando_no_encontrado(solicitud.comando));
  return (*it->second)(argumentos, s, solicitud);
}

std::vector<std::string_view> nombres_de_comandos_integrados() {
  std::vector<std::string_view> nombres;
  for (const auto& e : entradas()) nombres.push_back(e.nombre);
  return nombres;
}

}  // namespace brevantix
