/*
 * Keeps web windows in a map by label and runs the GTK loop that drives them, with work from other
 * threads handed to the UI thread through `cola_`. `iniciar` must come first, since it makes the
 * web context that window creation needs; `ejecutar` then runs the loop until the last window
 * goes, `salir` is called or the start-up callback fails. A page's message enters by a signal
 * handler, is parsed in `al_recibir` and goes to `puente_` with a Responder, while scripts for a
 * page leave through `evaluar_en`. A window leaves the map only through its "destroy" signal.
 */
#include "plataforma/gtk/shell_gtk.hpp"

#include <algorithm>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/gtk/contexto_web.hpp"
#include "plataforma/gtk/gtk_inicio.hpp"
#include "plataforma/gtk/icono_de_ventana.hpp"
#include "plataforma/gtk/monitores_gtk.hpp"
#include "plataforma/gtk/politica_de_navegacion.hpp"

namespace brevantix::linux_gtk {

// Holds a copy of the label because the settings it came from belong to the caller and may be gone
// when a signal fires. The shell pointer is not owned.
struct ShellGtk::Vinculo {
  ShellGtk* shell;
  std::string etiqueta;
};


ShellGtk::ShellGtk(AjustesDelShell ajustes)
    : ajustes_(std::move(ajustes)),
      cola_(ColaDeUiGtk::crear()),
      puente_(*this, ajustes_.nombre_de_la_app, ajustes_.version_de_la_app) {}

ShellGtk::~ShellGtk() {
  // Windows go first: their "destroy" handlers come back into `al_destruir`, which still needs the
  // registry, the mutex and `puente_`.
  destruir_ventanas();
  cola_->cerrar();
  if (contexto_) g_object_unref(contexto_);
}

bool ShellGtk::en_hilo_ui() const { return cola_->en_hilo_ui(); }
void ShellGtk::publicar(std::function<void()> trabajo) { cola_->publicar(std::move(trabajo)); }

Hecho ShellGtk::iniciar() {
  if (auto h = iniciar_gtk(); !h) return h;
  // A repeated call keeps the first context. After a failure `contexto_` stays null, and
  // `crear_en_ui` refuses to make windows.
  if (contexto_) return {};
  auto contexto = crear_contexto_web(ajustes_);
  if (!contexto) return fallo(contexto.error());
  contexto_ = *contexto;
  poner_identidad_de_las_ventanas(ajustes_.id_de_la_app);
  return {};
}

void ShellGtk::atender(ManejadorDeSolicitudes manejador) {
  en_ui(*cola_, [this, m = std::move(manejador)]() mutable -> Hecho {
    puente_.atender(std::move(m));
    return {};
  });
}

std::shared_ptr<EstadoDeVentana> ShellGtk::estado(std::string_view etiqueta) {
  // The lock covers only the lookup. The shared pointer keeps the state alive after the window is
  // erased, but `al_destruir` then nulls its `ventana` and `vista`, so check them before use.
  std::lock_guard bloqueo(mutex_);
  const auto it = ventanas_.find(etiqueta);
  return it == ventanas_.end() ? nullptr : it->second;
}

std::shared_ptr<Ventana> ShellGtk::ventana(std::string_view etiqueta) {
  auto e = estado(etiqueta);
  if (!e) return nullptr;
  return std::make_shared<VentanaGtk>(std::move(e), cola_);
}

Resultado<std::shared_ptr<Ventana>> ShellGtk::crear_ventana(const AjustesDeVentana& ajustes) {
  return en_ui(*cola_, [&]() { return crear_en_ui(ajustes); });
}

Resultado<std::shared_ptr<Ventana>> ShellGtk::crear_en_ui(const AjustesDeVentana& ajustes) {
  if (!contexto_) return fallo("the window system has not been started");
  // This check and the insertion below both run on the UI thread, so no other creation can take
  // the label between them.
  if (estado(ajustes.etiqueta)) return fallo("a window with label `" + ajustes.etiqueta + "` already exists");

  // Each connection owns its own link to the shell and the label, freed with the connection.
  auto conectar = [this, &ajustes](gpointer objeto, const char* senal, GCallback manejador) {
    g_signal_connect_data(objeto, senal, manejador, new Vinculo{this, ajustes.etiqueta},
                          [](gpointer datos, GClosure*) { delete static_cast<Vinculo*>(datos); }, GConnectFlags{});
  };

  WebKitUserContentManager* contenido = webkit_user_content_manager_new();
  instalar_puente(contenido);
  // The detail after `::` must equal `manejador_del_puente`, the name the handler is registered
  // under, or page requests would not reach this callback.
  conectar(contenido, "script-message-with-reply-received::brevantix",
           G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* mensaje, WebKitScriptMessageReply* respuesta,
               gpointer datos) -> gboolean {
             auto* v = static_cast<Vinculo*>(datos);
             con_barrera("a page request", [&] { v->shell->al_recibir(v->etiqueta, mensaje, respuesta); });
             return TRUE;
           }));

  WebKitSettings* preferencias = webkit_settings_new();
  if (ajustes.agente_de_usuario) webkit_settings_set_user_agent(preferencias, ajustes.agente_de_usuario->c_str());
  // Media may play without a user gesture, as in the program's other web views.
  webkit_settings_set_media_playback_requires_user_gesture(preferencias, FALSE);
  // A page brought back from the page cache would keep its handlers while the program has dropped its
  // listeners with the document that replaced it: going back loads the page again, and it listens again.
  webkit_settings_set_enable_page_cache(preferencias, FALSE);
  WebKitWebsitePolicies* politicas = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* vista = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto_, "user-content-manager",
                                             contenido, "settings", preferencias, "website-policies", politicas,
                                             nullptr));
  // The view holds its own references to these three, so the local ones are dropped. `contexto_`
  // stays with the shell, which releases it in its destructor.
  g_object_unref(politicas);
  g_object_unref(preferencias);
  g_object_unref(contenido);
  vigilar_navegacion(vista, ajustes_.esquema_propio, ajustes.origenes_de_confianza);

  // On the heap because the window's map handler keeps the address of this state; the registry
  // entry holds it until the window is destroyed.
  auto e = std::make_shared<EstadoDeVentana>();
  montar_ventana(*e, ajustes, vista);
  conectar(e->ventana, "destroy",
           G_CALLBACK(+[](GtkWidget*, gpointer datos) {
             auto* v = static_cast<Vinculo*>(datos);
             con_barrera("a window's end", [&] { v->shell->al_destruir(v->etiqueta); });
           }));
  conectar(vista, "load-changed",
           G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent suceso, gpointer datos) {
             // A new document: the listeners of the one before are gone with it.
             auto* v = static_cast<Vinculo*>(datos);
             // Earlier load events still belong to a navigation that may fail and leave the old
             // document, with its listeners, in place.
             if (suceso == WEBKIT_LOAD_COMMITTED) {
               con_barrera("a new document", [&] { v->shell->puente_.olvidar_ventana(v->etiqueta); });
             }
           }));
  {
    std::lock_guard bloqueo(mutex_);
    ventanas_.emplace(ajustes.etiqueta, e);
  }
  // Loading waits until the handlers are connected and the label is registered, so the page's
  // first request finds its window.
  webkit_web_view_load_uri(vista, ajustes.direccion.c_str());
  mostrar_segun_ajustes(*e, ajustes);
  return std::make_shared<VentanaGtk>(e, cola_);
}

void ShellGtk::al_recibir(const std::string& etiqueta, JSCValue* mensaje, WebKitScriptMessageReply* respuesta) {
  auto peticion = leer_peticion(mensaje);
  if (!peticion) {
    // Answered at once, without the U+0001 mark that starts each reply sent through a Responder.
    webkit_script_message_reply_return_error_message(respuesta, "malformed bridge request");
    return;
  }
  puente_.recibir(etiqueta, std::move(*peticion), responder_por(respuesta, cola_));
}

void ShellGtk::al_destruir(const std::string& etiqueta) {
  bool ninguna = false;
  {
    std::lock_guard bloqueo(mutex_);
    const auto it = ventanas_.find(etiqueta);
    if (it != ventanas_.end()) {
      // Window handles may still share this state after the erase; the null pointers tell them
      // that the window is gone.
      it->second->ventana = nullptr;
      it->second->vista = nullptr;
      ventanas_.erase(it);
    }
    ninguna = ventanas_.empty();
  }
  // Called with the mutex released: `puente_` can reach `evaluar_en`, which locks the same
  // non-recursive mutex.
  puente_.olvidar_ventana(etiqueta);
  if (ninguna && bucle_) g_main_loop_quit(bucle_);
}

void ShellGtk::comando_integrado(const Solicitud& solicitud, Responder responder) {
  // Request and responder are held by value, since the queued run may come after this call has
  // returned.
  auto ejecutar = [this, solicitud, responder = std::move(responder)] { responder(puente_.comando_integrado(solicitud)); };
  if (cola_->en_hilo_ui()) {
    ejecutar();
  } else {
    cola_->publicar(std::move(ejecutar));
  }
}

Resultado<int> ShellGtk::ejecutar(std::function<Hecho()> al_estar_listo) {
  bucle_ = g_main_loop_new(nullptr, FALSE);
  cola_->publicar([this, listo = std::move(al_estar_listo)] {
    if (auto hecho = listo(); !hecho) {
      fallo_al_preparar_ = hecho.error();
      destruir_ventanas();
      // Needed when the callback failed before making any window: with nothing to destroy,
      // `al_destruir` never runs to stop the loop.
      g_main_loop_quit(bucle_);
    }
  });
  g_main_loop_run(bucle_);
  cola_->cerrar();
  g_main_loop_unref(bucle_);
  // Windows may still be destroyed later, by the destructor for one; a null `bucle_` keeps
  // `al_destruir` from quitting a freed loop.
  bucle_ = nullptr;
  if (fallo_al_preparar_) return fallo(*fallo_al_preparar_);
  return 0;
}

Resultado<std::vector<Monitor>> ShellGtk::monitores() {
  return en_ui(*cola_, []() -> Resultado<std::vector<Monitor>> { return todos_los_monitores(); });
}

std::optional<Monitor> ShellGtk::monitor_principal() {
  auto m = en_ui(*cola_, []() -> Resultado<std::optional<Monitor>> { return monitor_principal_registro(); });
  // A failed call and a missing primary monitor both come out as nullopt.
  return m ? *m : std::nullopt;
}

void ShellGtk::emitir(std::string_view evento, const JsonOrdenado& carga) {
  if (cola_->en_hilo_ui()) {
    puente_.emitir(std::string(evento), carga);
    return;
  }
  // The name is copied into a string because the caller's view may not outlive the call.
  cola_->publicar([this, evento = std::string(evento), carga] { puente_.emitir(evento, carga); });
}

void ShellGtk::emitir_a(const Remitente& pagina, std::string_view evento, const JsonOrdenado& carga) {
  // Always through the queue, so that events sent from any thread keep their order.
  cola_->publicar([this, pagina, evento = std::string(evento), carga] { puente_.emitir_a(pagina, evento, carga); });
}

// `hecho` is called on either path: at once when the window is gone, otherwise when the script has
// finished or failed. The script runs in the bridge's isolated world, not among the page's own
// globals.
void ShellGtk::evaluar_en(const std::string& etiqueta, const std::string& guion, std::function<void()> hecho) {
  auto e = estado(etiqueta);
  if (!e || !e->vista) {
    hecho();
    return;
  }
  webkit_web_view_evaluate_javascript(
      e->vista, guion.c_str(), static_cast<gssize>(guion.size()), mundo_del_puente, nullptr, nullptr,
      [](GObject* vista, GAsyncResult* resultado, gpointer datos) {
        // Takes back ownership of the function allocated for this call, so it is freed when the
        // callback ends.
        std::unique_ptr<std::function<void()>> hecho(static_cast<std::function<void()>*>(datos));
        // Delivery failures (a page going away) are not the sender's concern.
        GError* error = nullptr;
        if (JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(vista), resultado, &error)) {
          g_object_unref(v);
        }
        if (error) g_error_free(error);
        con_barrera("an event's delivery", [&] { (*hecho)(); });
      },
      new std::function<void()>(std::move(hecho)));
}

void ShellGtk::salir() {
  // Posted even on the UI thread: the request that asked for it may come from a web view about to go.
  cola_->publicar([this] {
    destruir_ventanas();
    if (bucle_) g_main_loop_quit(bucle_);
  });
}

void ShellGtk::destruir_ventanas() {
  // Destroying a window runs `al_destruir` before returning, which locks the mutex and erases the
  // entry. Doing that inside the loop would deadlock and break the iteration, so the widgets are
  // collected first. With two windows open, the first destroy leaves one entry and the second
  // empties the map and quits the loop.
  std::vector<GtkWidget*> abiertas;
  {
    std::lock_guard bloqueo(mutex_);
    for (auto& [etiqueta, e] : ventanas_) abiertas.push_back(GTK_WIDGET(e->ventana));
  }
  for (GtkWidget* v : abiertas) gtk_widget_destroy(v);
}

}  // namespace brevantix::linux_gtk
