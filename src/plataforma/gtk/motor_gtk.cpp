/*
 * Builds native web views on one shared web context and carries their WebKit signals to the shell.
 * Views can be made only after iniciar has succeeded. Each view gets one EnlaceDeVista, shared by
 * its window and its signal handlers, through which page messages, committed loads and the
 * window's destruction reach the shell's avisos. Posted work goes through cola_, which the replies
 * to page messages also use, while correr blocks in the main loop until terminar quits it.
 */
#include "plataforma/gtk/motor_gtk.hpp"

#include "plataforma/comun/barrera.hpp"
#include "plataforma/gtk/contexto_web.hpp"
#include "plataforma/gtk/gtk_inicio.hpp"
#include "plataforma/gtk/icono_de_ventana.hpp"
#include "plataforma/gtk/monitores_gtk.hpp"
#include "plataforma/gtk/politica_de_pagina_gtk.hpp"
#include "plataforma/gtk/puente_webkit.hpp"
#include "plataforma/gtk/ventana_gtk.hpp"

namespace brevantix::linux_gtk {
namespace {

// Each connection owns its own reference to the view's link, freed with the connection.
void conectar(gpointer objeto, const char* senal, GCallback manejador, const std::shared_ptr<EnlaceDeVista>& enlace) {
  // The shared_ptr itself is copied to the heap because a signal carries only a raw pointer; the
  // link therefore lives at least as long as its last connection.
  g_signal_connect_data(objeto, senal, manejador, new std::shared_ptr<EnlaceDeVista>(enlace),
                        [](gpointer datos, GClosure*) { delete static_cast<std::shared_ptr<EnlaceDeVista>*>(datos); },
                        GConnectFlags{});
}

EnlaceDeVista& enlace_de(gpointer datos) { return **static_cast<std::shared_ptr<EnlaceDeVista>*>(datos); }

gboolean al_recibir(WebKitUserContentManager*, JSCValue* mensaje, WebKitScriptMessageReply* respuesta, gpointer datos) {
  con_barrera("a page request", [&] {
    auto peticion = leer_peticion(mensaje);
    if (!peticion) {
      webkit_script_message_reply_return_error_message(respuesta, "malformed bridge request");
      // Leaves only the lambda: the handler still returns TRUE below, so a refused message also
      // counts as handled.
      return;
    }
    enlace_de(datos).avisos.al_recibir(std::move(*peticion), respuesta_webkit(respuesta, enlace_de(datos).cola));
  });
  return TRUE;
}

void al_cargar(WebKitWebView* vista, WebKitLoadEvent suceso, gpointer datos) {
  // The signal also fires when a load starts, redirects and finishes. At commit the view's address
  // is that of the new document, so the origin is updated here, before al_documento_nuevo is told.
  if (suceso != WEBKIT_LOAD_COMMITTED) return;
  con_barrera("a new document", [&] {
    auto& enlace = enlace_de(datos);
    const char* uri = webkit_web_view_get_uri(vista);
    enlace.origen = origen_de_direccion(uri ? uri : "");
    enlace.avisos.al_documento_nuevo();
  });
}

void al_destruir(GtkWidget*, gpointer datos) {
  con_barrera("a window's end", [&] { enlace_de(datos).avisos.al_destruir(); });
}

}  // namespace

MotorGtk::MotorGtk(AjustesDelShell ajustes) : ajustes_(std::move(ajustes)), cola_(ColaDeUiGtk::crear()) {}

MotorGtk::~MotorGtk() {
  // Every view's link holds cola_ too, so the queue can outlive the engine and has to be closed
  // explicitly.
  cola_->cerrar();
  if (contexto_) g_object_unref(contexto_);
}

bool MotorGtk::en_hilo_ui() const { return cola_->en_hilo_ui(); }
void MotorGtk::publicar(std::function<void()> trabajo) { cola_->publicar(std::move(trabajo)); }

Hecho MotorGtk::iniciar() {
  if (auto h = iniciar_gtk(); !h) return h;
  // A repeated call stops here. If making the context failed, contexto_ is still null and a later
  // call tries again.
  if (contexto_) return {};
  auto contexto = crear_contexto_web(ajustes_);
  if (!contexto) return fallo(contexto.error());
  contexto_ = *contexto;
  poner_identidad_de_las_ventanas(ajustes_.id_de_la_app);
  return {};
}

Resultado<std::unique_ptr<VistaNativa>> MotorGtk::crear_vista(const AjustesDeVentana& ajustes,
                                                              const PoliticaDePagina& politica, AvisosDeVista avisos) {
  if (!contexto_) return fallo("the window system has not been started");
  auto enlace = std::make_shared<EnlaceDeVista>();
  enlace->avisos = std::move(avisos);
  enlace->cola = cola_;

  WebKitUserContentManager* contenido = webkit_user_content_manager_new();
  instalar_puente(contenido);
  conectar(contenido, "script-message-with-reply-received::brevantix", G_CALLBACK(al_recibir), enlace);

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
  // The view holds its own references to these objects, so the local ones are dropped.
  g_object_unref(politicas);
  g_object_unref(preferencias);
  g_object_unref(contenido);
  // Connected before VentanaGtk receives the view, so loads begun from there on are already
  // judged.
  aplicar_politica(vista, politica);

  auto ventana = std::make_unique<VentanaGtk>(ajustes, vista, enlace);
  conectar(ventana->ventana(), "destroy", G_CALLBACK(al_destruir), enlace);
  // A new document: the listeners and owed replies of the one before are gone with it.
  conectar(vista, "load-changed", G_CALLBACK(al_cargar), enlace);
  return std::unique_ptr<VistaNativa>(std::move(ventana));
}

Resultado<std::vector<Monitor>> MotorGtk::monitores() { return todos_los_monitores(); }
std::optional<Monitor> MotorGtk::monitor_principal() { return monitor_principal_registro(); }

void MotorGtk::correr() {
  bucle_ = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(bucle_);
  g_main_loop_unref(bucle_);
  bucle_ = nullptr;
}

void MotorGtk::terminar() {
  // bucle_ is set only while correr is running; a call before or after that does nothing and is
  // not remembered.
  if (bucle_) g_main_loop_quit(bucle_);
}

void MotorGtk::cerrar_cola() { cola_->cerrar(); }

}  // namespace brevantix::linux_gtk
