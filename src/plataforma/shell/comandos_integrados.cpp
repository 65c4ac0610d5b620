#include "plataforma/shell/comandos_integrados.hpp"

#include <map>

namespace brevantix {
namespace {

using Cuerpo = std::function<Respuesta(const Json& argumentos, ServiciosIntegrados& s)>;

std::string argumento_invalido(std::string_view comando, std::string_view clave, std::string_view detalle) {
  return "invalid args `" + std::string(clave) + "` for command `" + std::string(comando) + "`: " +
         std::string(detalle);
}

// One required member of the arguments object.
Resultado<const Json*> miembro(const Json& argumentos, std::string_view comando, std::string_view clave) {
  const auto it = argumentos.find(std::string(clave));
  if (it == argumentos.end()) {
    return fallo(argumento_invalido(comando, clave,
                                    "command " + std::string(comando) + " missing required key " + std::string(clave)));
  }
  return &*it;
}

Resultado<std::string> texto(const Json& argumentos, std::string_view comando, std::string_view clave) {
  auto m = miembro(argumentos, comando, clave);
  if (!m) return fallo(m.error());
  auto t = leer_texto(**m);
  if (!t) return fallo(argumento_invalido(comando, clave, t.error()));
  return t;
}

JsonOrdenado tamano(TamanoFisico t) { return {{"width", t.ancho}, {"height", t.alto}}; }
JsonOrdenado posicion(PosicionFisica p) { return {{"x", p.x}, {"y", p.y}}; }

// A query or an action on the calling window, turned into the reply's JSON.
template <class F>
Cuerpo de_ventana(F f) {
  return [f = std::move(f)](const Json&, ServiciosIntegrados& s) -> Respuesta {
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
  auto evento = texto(a, "event.listen", "event");
  if (!evento) return fallo(evento.error());
  auto id = s.oyentes.escuchar(solicitud.remitente.ventana, solicitud.remitente.origen, std::move(*evento));
  if (!id) return fallo(id.error());
  return JsonOrdenado(*id);
}

Respuesta dejar_de_escuchar(const Json& a, ServiciosIntegrados& s, const Solicitud& solicitud) {
  auto evento = texto(a, "event.unlisten", "event");
  if (!evento) return fallo(evento.error());
  auto id = miembro(a, "event.unlisten", "id");
  if (!id) return fallo(id.error());
  if (!(*id)->is_number_unsigned()) {
    return fallo(argumento_invalido("event.unlisten", "id",
                                    "invalid type: " + describir(**id) + ", expected a listener id"));
  }
  s.oyentes.dejar(solicitud.remitente.ventana, *evento, *(*id)->get_ptr<const Json::number_unsigned_t*>());
  return JsonOrdenado(nullptr);
}

Respuesta emitir(const Json& a, ServiciosIntegrados& s, const Solicitud& solicitud) {
  auto evento = texto(a, "event.emit", "event");
  if (!evento) return fallo(evento.error());
  // The payload goes on as it was sent, its members in their order; an event may carry nothing.
  JsonOrdenado carga(nullptr);
  if (auto ordenados = analizar_json_ordenado(solicitud.argumentos); ordenados && ordenados->is_object()) {
    if (const auto it = ordenados->find("payload"); it != ordenados->end()) carga = std::move(*it);
  }
  return nada(s.emitir(*evento, carga));
}

const std::map<std::string_view, Cuerpo, std::less<>>& cuerpos() {
  static const std::map<std::string_view, Cuerpo, std::less<>> c = {
      {"app.name", [](const Json&, ServiciosIntegrados& s) -> Respuesta { return JsonOrdenado(s.nombre_de_la_app); }},
      {"app.version", [](const Json&, ServiciosIntegrados& s) -> Respuesta { return JsonOrdenado(s.version_de_la_app); }},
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
      {"window.availableMonitors", [](const Json&, ServiciosIntegrados& s) -> Respuesta {
         return como_json(s.monitores(), [](const std::vector<Monitor>& todos) {
           JsonOrdenado lista = JsonOrdenado::array();
           for (const auto& m : todos) lista.push_back(monitor_a_json(m));
           return lista;
         });
       }},
      {"window.startDragging", de_ventana([](Ventana& v) { return nada(v.iniciar_arrastre()); })},
      {"window.toggleMaximize", de_ventana([](Ventana& v) { return nada(v.alternar_maximizado()); })},
  };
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
  const std::string& c = solicitud.comando;
  if (c == "event.listen") return escuchar(argumentos, s, solicitud);
  if (c == "event.unlisten") return dejar_de_escuchar(argumentos, s, solicitud);
  if (c == "event.emit") return emitir(argumentos, s, solicitud);
  const auto it = cuerpos().find(c);
  if (it == cuerpos().end()) return fallo("Command " + c + " not found");
  return it->second(argumentos, s);
}

}  // namespace brevantix
