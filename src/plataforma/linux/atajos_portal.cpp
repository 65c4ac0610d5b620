#include "plataforma/linux/atajos_portal.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "plataforma/combinaciones/combinaciones.hpp"
#include "plataforma/combinaciones/disparador_xdg.hpp"
#include "plataforma/combinaciones/teclas.hpp"
#include "plataforma/comun/barrera.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr const char* escritorio = "org.freedesktop.portal.Desktop";
constexpr const char* ruta_del_escritorio = "/org/freedesktop/portal/desktop";
constexpr const char* interfaz_de_atajos = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* identidad = "com.quorvant.brevantix";  // as the desktop entry is named

const std::string sin_portal = "global shortcuts need an X11 display or the desktop's GlobalShortcuts portal: ";

// The portal names a shortcut by an id of ours: the combination's own text, one per combination.
std::string id_de(const Combinacion& c) { return texto_de_combinacion(c); }

// The bus this session's programs share, without starting one: GLib would otherwise try an X11
// autolaunch, which waits.
std::string direccion_del_bus() {
  if (const char* d = g_getenv("DBUS_SESSION_BUS_ADDRESS"); d && *d) return d;
  if (const char* run = g_getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::error_code e;
    const auto socket = std::filesystem::path(run) / "bus";
    if (std::filesystem::exists(socket, e)) return "unix:path=" + socket.string();
  }
  return {};
}

std::string texto_de_error(GError* e) {
  std::string t = e ? e->message : "unknown error";
  if (e) g_error_free(e);
  return t;
}

std::string cadena(GVariant* v) {
  if (!v) return {};
  std::string t;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH)) {
    t = g_variant_get_string(v, nullptr);
  }
  g_variant_unref(v);
  return t;
}

// id -> trigger description, from an a(sa{sv}) list of shortcuts.
std::map<std::string, std::string> atajos_de(GVariant* lista) {
  std::map<std::string, std::string> atadas;
  if (!lista || !g_variant_is_of_type(lista, G_VARIANT_TYPE("a(sa{sv})"))) return atadas;
  GVariantIter it;
  g_variant_iter_init(&it, lista);
  const char* id = nullptr;
  GVariant* datos = nullptr;
  while (g_variant_iter_next(&it, "(&s@a{sv})", &id, &datos)) {
    atadas[id] = cadena(g_variant_lookup_value(datos, "trigger_description", G_VARIANT_TYPE_STRING));
    g_variant_unref(datos);
  }
  return atadas;
}

}  // namespace

struct AtajosPortal::Portal {
  // What an asynchronous callback holds: cleared when the service goes, so a late answer finds nobody.
  struct Enlace {
    Portal* portal;
  };
  // A reference for one callback, given back by it.
  static gpointer ref(const std::shared_ptr<Enlace>& e) { return new std::shared_ptr<Enlace>(e); }
  static Portal* tomar(gpointer datos) {
    std::unique_ptr<std::shared_ptr<Enlace>> e(static_cast<std::shared_ptr<Enlace>*>(datos));
    return (*e)->portal;
  }
  static Portal* mirar(gpointer datos) { return (*static_cast<std::shared_ptr<Enlace>*>(datos))->portal; }
  static void soltar_ref(gpointer datos) { delete static_cast<std::shared_ptr<Enlace>*>(datos); }

  enum class Fase { conectando, lista, sin_portal };
  struct Deseada {
    Combinacion combinacion;
    std::string descripcion;
  };

  explicit Portal(AtajosPortal& s) : servicio(s), enlace(std::make_shared<Enlace>(Enlace{this})) {}

  ~Portal() {
    enlace->portal = nullptr;
    g_cancellable_cancel(cancelable);
    for (guint f : {envio_programado, reintento}) {
      if (f) g_source_remove(f);
    }
    if (conexion) {
      for (guint s : senales) g_dbus_connection_signal_unsubscribe(conexion, s);
      if (respuesta) g_dbus_connection_signal_unsubscribe(conexion, respuesta);
      // The desktop would close the session when our connection goes; closing it says so at once.
      if (!sesion.empty()) {
        g_dbus_connection_call(conexion, escritorio, sesion.c_str(), "org.freedesktop.portal.Session", "Close",
                               nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        g_dbus_connection_flush_sync(conexion, nullptr, nullptr);
      }
      g_object_unref(conexion);
    }
    g_object_unref(cancelable);
  }

  void sin_escritorio(std::string motivo) {
    fase = Fase::sin_portal;
    motivo_sin_portal = sin_portal + motivo;
    servicio.al_cambiar_lo_atado();
  }

  // --- start-up: our own connection, the application's identity, the interface, the session --------

  void conectar() {
    const std::string direccion = direccion_del_bus();
    if (direccion.empty()) return sin_escritorio("this session has no X11 display and no session bus");
    g_dbus_connection_new_for_address(
        direccion.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancelable, al_conectar, ref(enlace));
  }

  static void al_conectar(GObject*, GAsyncResult* r, gpointer datos) {
    GError* e = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_finish(r, &e);
    Portal* p = tomar(datos);
    if (!p) {
      if (c) g_object_unref(c);
      if (e) g_error_free(e);
      return;
    }
    con_barrera("the shortcut portal's connection", [&] {
      if (!c) return p->sin_escritorio("this session has no X11 display and its session bus cannot be reached (" +
                                       texto_de_error(e) + ")");
      p->conexion = c;
      std::string unico = g_dbus_connection_get_unique_name(c);
      std::ranges::replace(unico, '.', '_');
      p->emisor = unico.substr(1);
      // Subscribed before anything is asked, so that no signal can come first.
      for (const char* senal : {"Activated", "Deactivated", "ShortcutsChanged"}) {
        p->senales.push_back(g_dbus_connection_signal_subscribe(c, escritorio, interfaz_de_atajos, senal,
                                                                ruta_del_escritorio, nullptr,
                                                                G_DBUS_SIGNAL_FLAGS_NONE, al_senal,
                                                                ref(p->enlace), soltar_ref));
      }
      // Portals from 1.19.4 on take the identity of a program outside a sandbox from here; it has to be
      // the first call on the connection. Older ones have no such interface: that is no failure.
      g_dbus_connection_call(c, escritorio, ruta_del_escritorio, "org.freedesktop.host.portal.Registry", "Register",
                             g_variant_new("(s@a{sv})", identidad, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                             nullptr, G_DBUS_CALL_FLAGS_NONE, -1, p->cancelable, al_registrarse, ref(p->enlace));
    });
  }

  static void al_registrarse(GObject* fuente, GAsyncResult* r, gpointer datos) {
    GVariant* v = g_dbus_connection_call_finish(G_DBUS_CONNECTION(fuente), r, nullptr);
    if (v) g_variant_unref(v);
    Portal* p = tomar(datos);
    if (!p) return;
    con_barrera("the shortcut portal's registry", [&] {
      g_dbus_connection_call(p->conexion, escritorio, ruta_del_escritorio, "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", interfaz_de_atajos, "version"), G_VARIANT_TYPE("(v)"),
                             G_DBUS_CALL_FLAGS_NONE, -1, p->cancelable, al_saber_version, ref(p->enlace));
    });
  }

  static void al_saber_version(GObject* fuente, GAsyncResult* r, gpointer datos) {
    GError* e = nullptr;
    GVariant* v = g_dbus_connection_call_finish(G_DBUS_CONNECTION(fuente), r, &e);
    Portal* p = tomar(datos);
    if (!p) {
      if (v) g_variant_unref(v);
      if (e) g_error_free(e);
      return;
    }
    con_barrera("the shortcut portal's version", [&] {
      if (!v) {
        g_clear_error(&e);
        return p->sin_escritorio("this session has no X11 display and its desktop does not offer the portal");
      }
      g_variant_unref(v);
      p->pedir("CreateSession",
               g_variant_new("(@a{sv})", opciones({{"handle_token", p->ficha()}, {"session_handle_token", "brevantix"}})),
               &Portal::al_crear_sesion);
    });
  }

  static GVariant* opciones(std::initializer_list<std::pair<const char*, std::string>> pares) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [k, v] : pares) g_variant_builder_add(&b, "{sv}", k, g_variant_new_string(v.c_str()));
    return g_variant_builder_end(&b);
  }

  // --- requests: the answer is the Response of a Request object, subscribed before the call --------

  using AlResponder = void (Portal::*)(guint32 codigo, GVariant* resultados, std::string error);

  std::string ficha() { return "brevantix" + std::to_string(++fichas); }

  void pedir(const char* metodo, GVariant* parametros, AlResponder al_responder) {
    // The handle_token is the last option given; the Request's path is known from it and our name.
    GVariant* ultimas = g_variant_get_child_value(parametros, g_variant_n_children(parametros) - 1);
    const std::string token = cadena(g_variant_lookup_value(ultimas, "handle_token", G_VARIANT_TYPE_STRING));
    g_variant_unref(ultimas);
    olvidar_peticion();
    peticion = std::string(ruta_del_escritorio) + "/request/" + emisor + "/" + token;
    responder = al_responder;
    escuchar(peticion);
    g_dbus_connection_call(conexion, escritorio, ruta_del_escritorio, interfaz_de_atajos, metodo, parametros,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancelable, al_pedir,
                           new Llamada{enlace, peticion});
  }

  // The call's own answer, for the request it made.
  struct Llamada {
    std::shared_ptr<Enlace> enlace;
    std::string peticion;
  };

  void escuchar(const std::string& ruta) {
    if (respuesta) g_dbus_connection_signal_unsubscribe(conexion, respuesta);
    respuesta = g_dbus_connection_signal_subscribe(conexion, escritorio, "org.freedesktop.portal.Request", "Response",
                                                   ruta.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, al_responder_senal,
                                                   ref(enlace), soltar_ref);
  }

  // A request that no longer matters: its answer is not waited for, and the desktop may drop it.
  void olvidar_peticion() {
    if (!respuesta) return;
    g_dbus_connection_signal_unsubscribe(conexion, respuesta);
    respuesta = 0;
    g_dbus_connection_call(conexion, escritorio, peticion.c_str(), "org.freedesktop.portal.Request", "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  static void al_pedir(GObject* fuente, GAsyncResult* r, gpointer datos) {
    GError* e = nullptr;
    GVariant* v = g_dbus_connection_call_finish(G_DBUS_CONNECTION(fuente), r, &e);
    const std::unique_ptr<Llamada> llamada(static_cast<Llamada*>(datos));
    Portal* p = llamada->enlace->portal;
    // Gone, or overtaken by a later request: this one's answer no longer matters.
    if (!p || !p->respuesta || llamada->peticion != p->peticion) {
      if (v) g_variant_unref(v);
      if (e) g_error_free(e);
      return;
    }
    con_barrera("a shortcut portal request", [&] {
      if (!v) {
        // The call itself was refused: no Response will come.
        const std::string error = texto_de_error(e);
        const AlResponder al = p->responder;
        g_dbus_connection_signal_unsubscribe(p->conexion, p->respuesta);
        p->respuesta = 0;
        return (p->*al)(2, nullptr, error);
      }
      const char* ruta = nullptr;
      g_variant_get(v, "(&o)", &ruta);
      // A portal older than the Request documentation's convention names another path: listen there.
      if (ruta != p->peticion) {
        p->peticion = ruta;
        p->escuchar(p->peticion);
      }
      g_variant_unref(v);
    });
  }

  static void al_responder_senal(GDBusConnection*, const char*, const char* ruta, const char*, const char*,
                                 GVariant* parametros, gpointer datos) {
    Portal* p = mirar(datos);
    if (!p || ruta != p->peticion || !p->respuesta) return;
    con_barrera("a shortcut portal response", [&] {
      guint32 codigo = 2;
      GVariant* resultados = nullptr;
      g_variant_get(parametros, "(u@a{sv})", &codigo, &resultados);
      g_dbus_connection_signal_unsubscribe(p->conexion, p->respuesta);
      p->respuesta = 0;
      (p->*(p->responder))(codigo, resultados, {});
      g_variant_unref(resultados);
    });
  }

  void al_crear_sesion(guint32 codigo, GVariant* resultados, std::string error) {
    if (codigo == 0) sesion = cadena(g_variant_lookup_value(resultados, "session_handle", nullptr));
    if (sesion.empty()) {
      if (error.empty()) error = codigo == 1 ? "its user declined" : "it ended the request";
      return sin_escritorio("the desktop gave no shortcut session (" + error + ")");
    }
    fase = Fase::lista;
    enviar();
  }

  // --- binding: the whole wanted set, once per change ----------------------------------------------

  void programar_envio() {
    if (envio_programado || fase != Fase::lista) return;
    // Releases and registrations of one configuration come in one turn of the loop: one call for them all.
    envio_programado = g_idle_add(
        [](gpointer datos) -> gboolean {
          auto* p = static_cast<Portal*>(datos);
          p->envio_programado = 0;
          con_barrera("binding shortcuts", [&] { p->enviar(); });
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void enviar() {
    std::string firma;
    for (const auto& [id, d] : deseadas) firma += id + '\n' + d.descripcion + '\n';
    if (fase != Fase::lista || (enviada && firma == *enviada) || (!enviada && deseadas.empty())) return;
    enviada = firma;
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(sa{sv})"));
    for (const auto& [id, d] : deseadas) {
      GVariantBuilder o;
      g_variant_builder_init(&o, G_VARIANT_TYPE("a{sv}"));
      g_variant_builder_add(&o, "{sv}", "description",
                            g_variant_new_string(d.descripcion.empty() ? id.c_str() : d.descripcion.c_str()));
      g_variant_builder_add(&o, "{sv}", "preferred_trigger", g_variant_new_string(disparador_xdg(d.combinacion).c_str()));
      g_variant_builder_add(&b, "(s@a{sv})", id.c_str(), g_variant_builder_end(&o));
    }
    esperando_respuesta = true;
    pedir("BindShortcuts",
          g_variant_new("(o@a(sa{sv})s@a{sv})", sesion.c_str(), g_variant_builder_end(&b), "",
                        opciones({{"handle_token", ficha()}})),
          &Portal::al_atar);
  }

  void al_atar(guint32 codigo, GVariant* resultados, std::string error) {
    esperando_respuesta = false;
    if (codigo == 0) {
      GVariant* lista = g_variant_lookup_value(resultados, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
      atadas = atajos_de(lista);
      if (lista) g_variant_unref(lista);
      motivo_de_rechazo.clear();
    } else {
      // What the desktop held before stays as it was.
      motivo_de_rechazo = !error.empty() ? "the desktop refused the request (" + error + ")"
                          : codigo == 1  ? "the desktop's user did not accept it"
                                         : "the desktop ended the request without binding it";
    }
    servicio.al_cambiar_lo_atado();
  }

  // --- signals -------------------------------------------------------------------------------------

  static void al_senal(GDBusConnection*, const char*, const char*, const char*, const char* nombre,
                       GVariant* parametros, gpointer datos) {
    Portal* p = mirar(datos);
    if (!p) return;
    con_barrera("a shortcut portal signal", [&] {
      const std::string senal = nombre;
      if (senal == "ShortcutsChanged") {
        const char* s = nullptr;
        GVariant* lista = nullptr;
        g_variant_get(parametros, "(&o@a(sa{sv}))", &s, &lista);
        if (s == p->sesion) {
          p->atadas = atajos_de(lista);
          p->motivo_de_rechazo = "the desktop took it back";
          p->servicio.al_cambiar_lo_atado();
        }
        g_variant_unref(lista);
        return;
      }
      const char* s = nullptr;
      const char* id = nullptr;
      g_variant_get(parametros, "(&o&sta{sv})", &s, &id, nullptr, nullptr);
      if (s == p->sesion) p->servicio.al_activarse(id, senal == "Activated");
    });
  }

  AtajosPortal& servicio;
  std::shared_ptr<Enlace> enlace;
  GCancellable* cancelable = g_cancellable_new();
  GDBusConnection* conexion = nullptr;
  std::string emisor;  // our unique name as request paths write it
  Fase fase = Fase::conectando;
  std::string motivo_sin_portal;
  std::string sesion;
  std::vector<guint> senales;
  guint respuesta = 0;  // the Response subscription of the request under way
  std::string peticion;  // that request's path
  AlResponder responder = nullptr;
  unsigned fichas = 0;
  std::map<std::string, Deseada> deseadas;  // id -> what the desktop should hold: the registry and what waits
  std::optional<std::string> enviada;       // what the last BindShortcuts asked for
  bool esperando_respuesta = false;
  std::map<std::string, std::string> atadas;  // id -> trigger, as the desktop last told
  std::string motivo_de_rechazo;              // why what the desktop did not bind is not bound
  guint envio_programado = 0;
  guint reintento = 0;
  std::set<std::string> pulsadas;  // ids activated and not yet deactivated
};

AtajosPortal::AtajosPortal(HiloUi& ui) : ui_(ui), portal_(std::make_unique<Portal>(*this)) {}

AtajosPortal::~AtajosPortal() = default;

Hecho AtajosPortal::en_contexto(const std::function<Hecho()>& trabajo) { return en_ui(ui_, trabajo); }

Hecho AtajosPortal::preparar() {
  portal_->conectar();
  return {};
}

Hecho AtajosPortal::disponible() {
  if (portal_->fase == Portal::Fase::sin_portal) return fallo(portal_->motivo_sin_portal);
  return {};
}

std::optional<TeclaNativa> AtajosPortal::tecla_nativa(const Combinacion& c) {
  const auto tecla = tecla_fisica(c.tecla);
  if (!tecla || disparador_xdg(c).empty()) return std::nullopt;
  return TeclaNativa{static_cast<unsigned>(*tecla) + 1, c.modificadores};
}

std::vector<Agarre> AtajosPortal::agarrar_todas(std::span<const Pedido> pedidos) {
  Portal& p = *portal_;
  // Each list is the whole of what is asked beyond the registry: what an earlier one left waiting goes.
  std::erase_if(p.deseadas, [&](const auto& par) {
    return std::ranges::none_of(registrados(), [&](const AtajoRegistrado& a) { return id_de(a.combinacion) == par.first; });
  });
  for (const Pedido& pedido : pedidos) {
    p.deseadas[id_de(pedido.combinacion)] = {pedido.combinacion, std::string(pedido.descripcion)};
  }
  p.programar_envio();
  return std::vector<Agarre>(pedidos.size(), Agarre::esperando());
}

Agarre AtajosPortal::agarrar(const Pedido& pedido) { return agarrar_todas(std::span(&pedido, 1)).front(); }

Hecho AtajosPortal::soltar(const AtajoRegistrado& a) {
  const std::string id = id_de(a.combinacion);
  portal_->deseadas.erase(id);
  portal_->pulsadas.erase(id);
  portal_->programar_envio();
  return {};
}

void AtajosPortal::al_cambiar_lo_atado() {
  Portal& p = *portal_;
  std::vector<CambioDeAtajo> cambios;
  std::vector<std::string> puestos, fuera;
  for (const auto& [id, d] : p.deseadas) {
    if (p.fase == Portal::Fase::sin_portal) {
      cambios.push_back({d.combinacion, fallo(p.motivo_sin_portal), {}});
      fuera.push_back(id);
    } else if (const auto it = p.atadas.find(id); it != p.atadas.end()) {
      cambios.push_back({d.combinacion, {}, it->second});
      puestos.push_back(id);
    } else if (!p.esperando_respuesta) {
      const auto motivo = p.motivo_de_rechazo.empty() ? "the desktop did not bind it" : p.motivo_de_rechazo;
      cambios.push_back({d.combinacion, resultado_de_agarre(Agarre::rechazado(motivo), d.combinacion), {}});
      fuera.push_back(id);
    }
  }
  if (cambios.empty()) return;
  if (!avisar(cambios)) {
    // The receiver's state is busy (a configuration being applied): tell again, as things stand then.
    if (!p.reintento) {
      p.reintento = g_timeout_add(
          20,
          [](gpointer datos) -> gboolean {
            auto* s = static_cast<AtajosPortal*>(datos);
            s->portal_->reintento = 0;
            con_barrera("shortcut changes", [&] { s->al_cambiar_lo_atado(); });
            return G_SOURCE_REMOVE;
          },
          this);
    }
    return;
  }
  auto& registro = registrados_a_cambiar();
  for (const auto& id : fuera) {
    std::erase_if(registro, [&](const AtajoRegistrado& a) { return id_de(a.combinacion) == id; });
    p.deseadas.erase(id);
    p.pulsadas.erase(id);
  }
  for (const auto& id : puestos) {
    const Combinacion& c = p.deseadas.at(id).combinacion;
    if (std::ranges::any_of(registro, [&](const AtajoRegistrado& a) { return a.combinacion == c; })) continue;
    int numero = 1;
    while (registrado(numero)) ++numero;
    const auto donde = std::ranges::upper_bound(registro, numero, {}, &AtajoRegistrado::numero);
    registro.insert(donde, AtajoRegistrado{c, *tecla_nativa(c), numero});
  }
}

void AtajosPortal::al_activarse(const std::string& id, bool pulsado) {
  Portal& p = *portal_;
  const auto it = std::ranges::find_if(registrados(), [&](const AtajoRegistrado& a) { return id_de(a.combinacion) == id; });
  if (it == registrados().end()) return;
  // A desktop may repeat Activated while the keys are held: only the first one is a press.
  if (pulsado ? !p.pulsadas.insert(id).second : p.pulsadas.erase(id) == 0) return;
  const Combinacion c = it->combinacion;
  if (manejador()) manejador()(c, pulsado ? EstadoDeTecla::pulsada : EstadoDeTecla::soltada);
}

}  // namespace brevantix::linux_gtk
