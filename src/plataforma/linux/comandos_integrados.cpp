#include "plataforma/linux/comandos_integrados.hpp"

#include <map>

#include "plataforma/linux/monitores_gtk.hpp"

namespace brevantix::linux_gtk {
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

// A query on the calling window.
Cuerpo de_ventana(std::function<JsonOrdenado(EstadoDeVentana&)> f) {
  return [f = std::move(f)](const Json&, ServiciosIntegrados& s) -> Respuesta {
    if (!s.ventana || !s.ventana->ventana) return fallo(texto_ventana_cerrada);
    return f(*s.ventana);
  };
}

Respuesta escuchar(const Json& a, ServiciosIntegrados& s, const Solicitud& solicitud) {
  auto evento = texto(a, "event.listen", "event");
  if (!evento) return fallo(evento.error());
  return JsonOrdenado(s.oyentes.escuchar(solicitud.remitente.ventana, solicitud.remitente.origen, std::move(*evento)));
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
  s.emitir(*evento, carga);
  return JsonOrdenado(nullptr);
}

const std::map<std::string_view, Cuerpo, std::less<>>& cuerpos() {
  static const std::map<std::string_view, Cuerpo, std::less<>> c = {
      {"app.name", [](const Json&, ServiciosIntegrados& s) -> Respuesta { return JsonOrdenado(s.nombre_de_la_app); }},
      {"app.version", [](const Json&, ServiciosIntegrados& s) -> Respuesta { return JsonOrdenado(s.version_de_la_app); }},
      {"window.title", de_ventana([](EstadoDeVentana& e) {
         const char* t = gtk_window_get_title(e.ventana);
         return JsonOrdenado(t ? t : "");
       })},
      {"window.innerSize", de_ventana([](EstadoDeVentana& e) { return tamano(tamano_interior_de(e)); })},
      {"window.outerPosition", de_ventana([](EstadoDeVentana& e) { return posicion(posicion_exterior_de(e)); })},
      {"window.scaleFactor", de_ventana([](EstadoDeVentana& e) { return JsonOrdenado(static_cast<double>(escala_de(e))); })},
      {"window.isVisible",
       de_ventana([](EstadoDeVentana& e) { return JsonOrdenado(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(e.ventana)))); })},
      {"window.isMaximized",
       de_ventana([](EstadoDeVentana& e) { return JsonOrdenado(static_cast<bool>(gtk_window_is_maximized(e.ventana))); })},
      {"window.currentMonitor", de_ventana([](EstadoDeVentana& e) {
         const auto m = monitor_de(e);
         return m ? monitor_a_json(*m) : JsonOrdenado(nullptr);
       })},
      {"window.availableMonitors", [](const Json&, ServiciosIntegrados&) -> Respuesta {
         JsonOrdenado lista = JsonOrdenado::array();
         for (const auto& m : todos_los_monitores()) lista.push_back(monitor_a_json(m));
         return lista;
       }},
      {"window.startDragging", [](const Json&, ServiciosIntegrados& s) -> Respuesta {
         if (!s.ventana || !s.ventana->ventana) return fallo(texto_ventana_cerrada);
         if (auto h = iniciar_arrastre(*s.ventana); !h) return fallo(h.error());
         return JsonOrdenado(nullptr);
       }},
      {"window.toggleMaximize", de_ventana([](EstadoDeVentana& e) {
         if (gtk_window_is_maximized(e.ventana)) {
           gtk_window_unmaximize(e.ventana);
         } else {
           gtk_window_maximize(e.ventana);
         }
         return JsonOrdenado(nullptr);
       })},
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

}  // namespace brevantix::linux_gtk
