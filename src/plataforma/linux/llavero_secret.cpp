#include "plataforma/linux/llavero_secret.hpp"

// For secret_service_get_session_dbus_path, the only way to name the session so that it can be closed;
// it has been exported unchanged since libsecret 0.7.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace brevantix {
namespace {

// Every build stores and looks up its entries under this schema; libsecret adds its name as the
// attribute xdg:schema and matches it on lookup.
const SecretSchema esquema = {
    .name = "com.quorvant.brevantix.Credencial",
    .flags = SECRET_SCHEMA_NONE,
    .attributes = {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                   {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                   {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    .reserved = 0,
    .reserved1 = nullptr,
    .reserved2 = nullptr,
    .reserved3 = nullptr,
    .reserved4 = nullptr,
    .reserved5 = nullptr,
    .reserved6 = nullptr,
    .reserved7 = nullptr,
};

constexpr const char* texto_de_dialogo_negado =
    "the keyring is locked or has no default collection, and opening it would need a password prompt";

GQuark dominio_de_dialogo_negado() { return g_quark_from_static_string("brevantix-llavero-dialogo-negado"); }

// A Secret Service proxy whose prompts fail at once. libsecret waits for a prompt's answer without a time
// limit, and on a session without a display nobody ever answers: unlocking a collection, or creating the
// default one, becomes a failure instead of a hang. The prompt is dismissed so the service drops it.
struct BrevantixServicioSinDialogos {
  SecretService padre;
};
struct BrevantixServicioSinDialogosClass {
  SecretServiceClass padre;
};

G_DEFINE_TYPE(BrevantixServicioSinDialogos, servicio_sin_dialogos, SECRET_TYPE_SERVICE)

void descartar(SecretPrompt* dialogo) {
  // No callback: sent without waiting for a reply.
  g_dbus_proxy_call(G_DBUS_PROXY(dialogo), "Dismiss", g_variant_new("()"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                    nullptr, nullptr);
}

GVariant* negar_dialogo(SecretService*, SecretPrompt* dialogo, GCancellable*, const GVariantType*, GError** error) {
  descartar(dialogo);
  g_set_error_literal(error, dominio_de_dialogo_negado(), 1, texto_de_dialogo_negado);
  return nullptr;
}

void negar_dialogo_async(SecretService* servicio, SecretPrompt* dialogo, const GVariantType*, GCancellable*,
                         GAsyncReadyCallback al_terminar, gpointer datos) {
  descartar(dialogo);
  g_task_report_new_error(servicio, al_terminar, datos, reinterpret_cast<gpointer>(&negar_dialogo_async),
                          dominio_de_dialogo_negado(), 1, "%s", texto_de_dialogo_negado);
}

GVariant* terminar_dialogo_negado(SecretService*, GAsyncResult* resultado, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(resultado), error));
}

void servicio_sin_dialogos_class_init(BrevantixServicioSinDialogosClass* clase) {
  clase->padre.prompt_sync = negar_dialogo;
  clase->padre.prompt_async = negar_dialogo_async;
  clase->padre.prompt_finish = terminar_dialogo_negado;
}

void servicio_sin_dialogos_init(BrevantixServicioSinDialogos*) {}

// Owners of GLib values.
struct LiberarError {
  void operator()(GError* e) const { g_error_free(e); }
};
using Error = std::unique_ptr<GError, LiberarError>;

struct LiberarTabla {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
using Tabla = std::unique_ptr<GHashTable, LiberarTabla>;

struct LiberarLista {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};
using ListaDeObjetos = std::unique_ptr<GList, LiberarLista>;

// libsecret keeps the secret in locked memory and wipes it when the last reference goes.
struct LiberarValor {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using Valor = std::unique_ptr<SecretValue, LiberarValor>;

// Whether the failure means the store could not be reached or used at all: no session bus, nobody owning
// the Secret Service's name (and nothing to start it), a service that went away or never answered, a
// locked keyring.
bool es_falta_de_acceso(const GError* e) {
  if (e->domain == dominio_de_dialogo_negado() || e->domain == G_IO_ERROR) return true;
  if (e->domain == SECRET_ERROR) return e->code == SECRET_ERROR_IS_LOCKED;
  if (e->domain != G_DBUS_ERROR) return false;
  switch (e->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_NO_NETWORK:
    case G_DBUS_ERROR_ADDRESS_IN_USE:
    case G_DBUS_ERROR_BAD_ADDRESS:
    case G_DBUS_ERROR_AUTH_FAILED:
    case G_DBUS_ERROR_ACCESS_DENIED:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
    case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
      return true;
    default:
      return false;
  }
}

FalloDelLlavero traducir(GError* crudo) {
  Error e(crudo);
  // Remote errors arrive as "GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: text"; keep the text.
  g_dbus_error_strip_remote_error(e.get());
  const std::string_view detalle = e->message ? e->message : "unknown error";
  return es_falta_de_acceso(e.get()) ? fallo_sin_acceso(detalle) : fallo_del_almacen(detalle);
}

// How long one store operation may wait for the Secret Service, all its calls together. D-Bus would wait
// 25 s for a service that never answers, and the keyring commands run on the UI thread.
constexpr auto limite_de_espera = std::chrono::seconds(3);

FalloDelLlavero fallo_sin_respuesta() {
  return fallo_del_almacen("the Secret Service did not answer within " +
                           std::to_string(limite_de_espera.count()) + " seconds");
}

// Failures that may come from a connection gone stale rather than from the store: the daemon restarted
// (our session is unknown to the new one), or the bus connection broke.
bool puede_ser_la_conexion(const GError* e) {
  if (e->domain == G_DBUS_ERROR) return true;
  return e->domain == G_IO_ERROR && e->code != G_IO_ERROR_CANCELLED;
}

// One operation's calls, each started with the asynchronous API on the connection's main context and
// waited for until a common deadline; past it, the call is cancelled. Nothing else runs meanwhile on the
// calling thread, as with the synchronous API.
class Llamadas {
 public:
  explicit Llamadas(GMainContext* contexto)
      : contexto_(contexto), fin_(std::chrono::steady_clock::now() + limite_de_espera) {}
  Llamadas(const Llamadas&) = delete;
  Llamadas& operator=(const Llamadas&) = delete;

  // `empezar(cancelable, callback, datos)` starts one call; the result is given to `terminar`, or nothing
  // when the deadline passed first.
  template <class Empezar, class Terminar>
  auto llamar(Empezar empezar, Terminar terminar) -> std::optional<std::invoke_result_t<Terminar, GAsyncResult*>> {
    // Shared with the callback, which may come after this call has given up.
    auto* pendiente = new std::shared_ptr<Pendiente>(std::make_shared<Pendiente>());
    auto propio = *pendiente;
    propio->cancelable = g_cancellable_new();
    empezar(propio->cancelable, &Llamadas::al_terminar, pendiente);
    if (!esperar(*propio, fin_)) {
      g_cancellable_cancel(propio->cancelable);
      // A cancelled call still ends through its callback, soon; it is waited for a moment so that nothing
      // is left running, and otherwise abandoned.
      (void)esperar(*propio, std::chrono::steady_clock::now() + std::chrono::milliseconds(500));
      sin_respuesta_ = true;
      return std::nullopt;
    }
    return terminar(propio->resultado);
  }

  // One call whose `terminar(resultado, &error)` gives the value; an error set there is the failure.
  template <class Empezar, class Terminar>
  auto pedir(Empezar empezar, Terminar terminar)
      -> ResultadoDelLlavero<std::invoke_result_t<Terminar, GAsyncResult*, GError**>> {
    GError* e = nullptr;
    auto valor = llamar(empezar, [&](GAsyncResult* r) { return terminar(r, &e); });
    if (!valor) return std::unexpected(fallo_sin_respuesta());
    if (e) {
      conexion_dudosa_ = conexion_dudosa_ || puede_ser_la_conexion(e);
      return std::unexpected(traducir(e));
    }
    return std::move(*valor);
  }

  // Whether a failure of this operation may have come from the connection: worth one more try on a fresh one.
  bool conexion_dudosa() const { return conexion_dudosa_; }
  bool sin_respuesta() const { return sin_respuesta_; }

 private:
  struct Pendiente {
    GCancellable* cancelable = nullptr;
    GAsyncResult* resultado = nullptr;
    ~Pendiente() {
      if (resultado) g_object_unref(resultado);
      if (cancelable) g_object_unref(cancelable);
    }
  };

  static void al_terminar(GObject*, GAsyncResult* resultado, gpointer datos) {
    auto* pendiente = static_cast<std::shared_ptr<Pendiente>*>(datos);
    (*pendiente)->resultado = G_ASYNC_RESULT(g_object_ref(resultado));
    delete pendiente;
  }

  // Iterates the context until the call ends or `hasta` passes; true when it ended.
  bool esperar(const Pendiente& p, std::chrono::steady_clock::time_point hasta) {
    while (!p.resultado) {
      const auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
      if (queda.count() <= 0) return false;
      // Wakes at the deadline even when nothing arrives.
      GSource* reloj = g_timeout_source_new(static_cast<guint>(queda.count()) + 1);
      g_source_set_callback(reloj, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
      g_source_attach(reloj, contexto_);
      g_main_context_iteration(contexto_, TRUE);
      g_source_destroy(reloj);
      g_source_unref(reloj);
    }
    return true;
  }

  GMainContext* contexto_;
  std::chrono::steady_clock::time_point fin_;
  bool conexion_dudosa_ = false;
  bool sin_respuesta_ = false;
};

FalloDelLlavero fallo_bloqueado() {
  return fallo_sin_acceso("the keyring that holds the entry is locked, and unlocking it would need a password prompt");
}

// gnome-keyring, started again without the user's password, lists the items of a locked keyring with
// their attributes hashed: a search by attributes finds nothing there, whether or not the entry exists.
FalloDelLlavero fallo_quizas_bloqueado() {
  return fallo_sin_acceso(
      "a keyring is locked, and whether it holds the entry cannot be told without unlocking it, which would "
      "need a password prompt");
}

}  // namespace

// The program's one proxy of the Secret Service and its one session, kept for the program's life: the
// daemon keeps a few KiB for every session a client ever opened, closed or not, and opening one per
// operation made it slower with every read of a long stream. The proxy lives on a main context of its
// own, iterated only while an operation waits, so what the bus sends meanwhile (a new owner of the name,
// changed properties) waits there for the next operation; nothing of it runs on the caller's loop.
class ConexionSecret {
 public:
  ConexionSecret() : contexto_(g_main_context_new()) {}
  ~ConexionSecret() {
    std::lock_guard lock(mutex_);
    EnElContexto en(contexto_);
    if (servicio_) {
      Llamadas llamadas(contexto_);
      soltar(llamadas);
    }
    vaciar();
    g_main_context_unref(contexto_);
  }
  ConexionSecret(const ConexionSecret&) = delete;
  ConexionSecret& operator=(const ConexionSecret&) = delete;

  // Runs one operation, `op(llamadas, servicio)`, on the kept connection, opening it first when there is
  // none or its daemon changed. A failure that may be the connection's, on a connection kept from
  // before, is tried once more on a fresh one: after the daemon restarts, the first read still reads.
  template <class Operacion>
  auto con_servicio(Operacion op) -> std::invoke_result_t<Operacion, Llamadas&, SecretService*> {
    std::lock_guard lock(mutex_);
    EnElContexto en(contexto_);
    vaciar();
    for (int intento = 0;; ++intento) {
      Llamadas llamadas(contexto_);
      const bool nueva = !servicio_ || !mismo_dueno();
      if (nueva) {
        if (servicio_) soltar(llamadas);
        if (auto abierta = abrir(llamadas); !abierta) return std::unexpected(abierta.error());
      }
      auto resultado = op(llamadas, servicio_);
      if (resultado || !(llamadas.conexion_dudosa() || llamadas.sin_respuesta())) return resultado;
      // Not kept: the next operation starts on a fresh connection.
      soltar(llamadas);
      if (nueva || intento > 0 || llamadas.sin_respuesta()) return resultado;
    }
  }

 private:
  // The context is the thread-default one of whichever thread runs an operation, for that operation:
  // the proxy was made in it, and its calls' callbacks come to it.
  class EnElContexto {
   public:
    explicit EnElContexto(GMainContext* c) : contexto_(c) { g_main_context_push_thread_default(c); }
    ~EnElContexto() { g_main_context_pop_thread_default(contexto_); }
    EnElContexto(const EnElContexto&) = delete;
    EnElContexto& operator=(const EnElContexto&) = delete;

   private:
    GMainContext* contexto_;
  };

  // Runs what the bus left waiting: signals since the last operation, completions of inner steps.
  void vaciar() {
    while (g_main_context_iteration(contexto_, FALSE)) {
    }
  }

  // The daemon we opened the session with still owns the name: a new one would not know our session.
  bool mismo_dueno() const {
    gchar* dueno = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(servicio_));
    const bool igual = dueno && dueno_ == dueno;
    g_free(dueno);
    return igual;
  }

  ResultadoDelLlavero<void> abrir(Llamadas& llamadas) {
    GError* e = nullptr;
    auto abierto = llamadas.llamar(
        [](GCancellable* c, GAsyncReadyCallback f, gpointer d) {
          secret_service_open(servicio_sin_dialogos_get_type(), nullptr, SECRET_SERVICE_NONE, c, f, d);
        },
        [&](GAsyncResult* r) { return secret_service_open_finish(r, &e); });
    if (!abierto) return std::unexpected(fallo_sin_respuesta());
    if (!*abierto) {
      Error error(e);
      g_dbus_error_strip_remote_error(error.get());
      return std::unexpected(fallo_sin_acceso(error->message ? error->message : "no session bus"));
    }
    servicio_ = *abierto;
    gchar* dueno = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(servicio_));
    dueno_ = dueno ? dueno : "";
    g_free(dueno);
    return {};
  }

  // Closes the session and drops the proxy. libsecret forgets a proxy's session when the proxy goes
  // without closing it, and the daemon would keep it as long as the process's bus connection lives.
  void soltar(Llamadas& llamadas) {
    if (const gchar* sesion = secret_service_get_session_dbus_path(servicio_)) {
      auto* proxy = G_DBUS_PROXY(servicio_);
      // A failure leaves nothing to do: the daemon that gave the session may be gone, and its sessions
      // with it. A call past the deadline is still sent.
      (void)llamadas.llamar(
          [&](GCancellable* c, GAsyncReadyCallback f, gpointer d) {
            g_dbus_connection_call(g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), sesion,
                                   "org.freedesktop.Secret.Session", "Close", nullptr, G_VARIANT_TYPE("()"),
                                   G_DBUS_CALL_FLAGS_NONE, -1, c, f, d);
          },
          [&](GAsyncResult* r) {
            GVariant* v = g_dbus_connection_call_finish(g_dbus_proxy_get_connection(proxy), r, nullptr);
            if (v) g_variant_unref(v);
            return v != nullptr;
          });
    }
    g_object_unref(servicio_);
    servicio_ = nullptr;
    vaciar();
  }

  std::mutex mutex_;
  GMainContext* contexto_;
  SecretService* servicio_ = nullptr;
  std::string dueno_;
};

namespace {

class EntradaSecret final : public EntradaDelLlavero {
 public:
  EntradaSecret(std::shared_ptr<ConexionSecret> conexion, std::string servicio, std::string cuenta)
      : conexion_(std::move(conexion)), servicio_(std::move(servicio)), cuenta_(std::move(cuenta)) {}

  ResultadoDelLlavero<std::string> leer() override {
    return conexion_->con_servicio([&](Llamadas& llamadas, SecretService* servicio) -> ResultadoDelLlavero<std::string> {
      // Without SECRET_SEARCH_UNLOCK: a locked item is reported, never unlocked. Unlocked items come first.
      auto items = buscar(llamadas, servicio, SECRET_SEARCH_NONE);
      if (!items) return std::unexpected(items.error());
      auto* item = SECRET_ITEM((*items)->data);
      if (secret_item_get_locked(item)) return std::unexpected(fallo_bloqueado());
      auto cargado = llamadas.pedir(
          [&](GCancellable* c, GAsyncReadyCallback f, gpointer d) { secret_item_load_secret(item, c, f, d); },
          [&](GAsyncResult* r, GError** e) { return secret_item_load_secret_finish(item, r, e); });
      if (!cargado) return std::unexpected(cargado.error());
      Valor valor(secret_item_get_secret(item));
      if (!valor) return std::unexpected(fallo_datos_inservibles());
      gsize largo = 0;
      const gchar* datos = secret_value_get(valor.get(), &largo);
      if (!g_utf8_validate_len(datos, largo, nullptr)) return std::unexpected(fallo_datos_inservibles());
      return std::string(datos, largo);
    });
  }

  ResultadoDelLlavero<void> borrar() override {
    return conexion_->con_servicio([&](Llamadas& llamadas, SecretService* servicio) -> ResultadoDelLlavero<void> {
      auto items = buscar(llamadas, servicio, SECRET_SEARCH_ALL);
      if (!items) return std::unexpected(items.error());
      // Every copy or none: a copy left in a locked keyring would come back once it is unlocked.
      for (GList* l = items->get(); l; l = l->next) {
        if (secret_item_get_locked(SECRET_ITEM(l->data))) return std::unexpected(fallo_bloqueado());
      }
      for (GList* l = items->get(); l; l = l->next) {
        auto* item = SECRET_ITEM(l->data);
        auto borrado = llamadas.pedir(
            [&](GCancellable* c, GAsyncReadyCallback f, gpointer d) { secret_item_delete(item, c, f, d); },
            [&](GAsyncResult* r, GError** e) { return secret_item_delete_finish(item, r, e); });
        if (!borrado) return std::unexpected(borrado.error());
      }
      return {};
    });
  }

 private:
  ResultadoDelLlavero<void> escribir(std::string_view secreto) override {
    // Copied into libsecret's locked memory, wiped when released.
    Valor valor(secret_value_new(secreto.data(), static_cast<gssize>(secreto.size()), "text/plain"));
    const std::string etiqueta = "Brevantix: " + cuenta_;
    const Tabla tabla = atributos();
    return conexion_->con_servicio([&](Llamadas& llamadas, SecretService* servicio) -> ResultadoDelLlavero<void> {
      // Stored with "replace": an item of the collection with the same attributes is overwritten, so there
      // is one item per entry (and a second try after a lost connection writes the same item again).
      auto guardado = llamadas.pedir(
          [&](GCancellable* c, GAsyncReadyCallback f, gpointer d) {
            secret_service_store(servicio, &esquema, tabla.get(), SECRET_COLLECTION_DEFAULT, etiqueta.c_str(),
                                 valor.get(), c, f, d);
          },
          [&](GAsyncResult* r, GError** e) { return secret_service_store_finish(servicio, r, e); });
      if (!guardado) return std::unexpected(guardado.error());
      return {};
    });
  }

  // The entry's items, at least one. None found is no entry only when every keyring could be searched.
  ResultadoDelLlavero<ListaDeObjetos> buscar(Llamadas& llamadas, SecretService* servicio, SecretSearchFlags como) {
    const Tabla tabla = atributos();
    auto items = llamadas.pedir(
        [&](GCancellable* c, GAsyncReadyCallback f, gpointer d) {
          secret_service_search(servicio, &esquema, tabla.get(), como, c, f, d);
        },
        [&](GAsyncResult* r, GError** e) { return ListaDeObjetos(secret_service_search_finish(servicio, r, e)); });
    if (!items) return std::unexpected(items.error());
    if (*items) return std::move(*items);
    auto bloqueada = alguna_coleccion_bloqueada(llamadas, servicio);
    if (!bloqueada) return std::unexpected(bloqueada.error());
    return std::unexpected(*bloqueada ? fallo_quizas_bloqueado() : fallo_sin_entrada());
  }

  static ResultadoDelLlavero<bool> alguna_coleccion_bloqueada(Llamadas& llamadas, SecretService* servicio) {
    auto cargadas = llamadas.pedir(
        [&](GCancellable* c, GAsyncReadyCallback f, gpointer d) { secret_service_load_collections(servicio, c, f, d); },
        [&](GAsyncResult* r, GError** e) { return secret_service_load_collections_finish(servicio, r, e); });
    if (!cargadas) return std::unexpected(cargadas.error());
    const ListaDeObjetos colecciones(secret_service_get_collections(servicio));
    for (GList* l = colecciones.get(); l; l = l->next) {
      if (secret_collection_get_locked(SECRET_COLLECTION(l->data))) return true;
    }
    return false;
  }

  Tabla atributos() const {
    Tabla t(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(t.get(), const_cast<gchar*>("service"), const_cast<gchar*>(servicio_.c_str()));
    g_hash_table_insert(t.get(), const_cast<gchar*>("account"), const_cast<gchar*>(cuenta_.c_str()));
    return t;
  }

  std::shared_ptr<ConexionSecret> conexion_;
  std::string servicio_;
  std::string cuenta_;
};

}  // namespace

LlaveroSecret::LlaveroSecret() : conexion_(std::make_shared<ConexionSecret>()) {}
LlaveroSecret::~LlaveroSecret() = default;

ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> LlaveroSecret::abrir(std::string_view servicio,
                                                                            std::string_view cuenta) {
  // Attribute values go over D-Bus as strings, which must be UTF-8 without NUL.
  for (auto nombre : {servicio, cuenta}) {
    if (nombre.find('\0') != std::string_view::npos || !g_utf8_validate_len(nombre.data(), nombre.size(), nullptr)) {
      return std::unexpected(fallo_del_almacen("service and account names must be UTF-8 text"));
    }
  }
  return std::make_unique<EntradaSecret>(conexion_, std::string(servicio), std::string(cuenta));
}

}  // namespace brevantix
