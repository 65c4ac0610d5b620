#include "plataforma/gtk/politica_de_pagina_gtk.hpp"

#include <glib.h>

#include "plataforma/comun/barrera.hpp"

namespace brevantix::linux_gtk {
namespace {

// Judged on the response, the one step that tells the top document's load from a frame's; the request then
// carries the referrer of the navigation, redirects included.
bool documento_rechazado(WebKitResponsePolicyDecision* decision, const PoliticaDePagina& politica) {
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  WebKitURIRequest* peticion = webkit_response_policy_decision_get_request(decision);
  const char* destino = webkit_uri_request_get_uri(peticion);
  SoupMessageHeaders* cabeceras = webkit_uri_request_get_http_headers(peticion);
  const char* referente = cabeceras ? soup_message_headers_get_one(cabeceras, "Referer") : nullptr;
  return !politica.documento_principal_permitido(destino ? destino : "", referente ? referente : "");
}

gboolean al_decidir(WebKitWebView* v, WebKitPolicyDecision* decision, WebKitPolicyDecisionType tipo, gpointer datos) {
  const auto& politica = *static_cast<PoliticaDePagina*>(datos);
  bool vedada = true;  // refused unless judged otherwise
  switch (tipo) {
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      con_barrera("a page's response",
                  [&] { vedada = documento_rechazado(WEBKIT_RESPONSE_POLICY_DECISION(decision), politica); });
      break;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      vedada = !PoliticaDePagina::ventanas_nuevas_permitidas;
      break;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* accion =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* destino = webkit_uri_request_get_uri(webkit_navigation_action_get_request(accion));
      // While a page asks to navigate, the view's address is still that page's; a load the program asked
      // for shows its own address from the moment it is asked.
      const char* documento = webkit_web_view_get_uri(v);
      con_barrera("a navigation", [&] {
        vedada = !politica.navegacion_permitida(destino ? destino : "", documento ? documento : "",
                                                webkit_navigation_action_is_redirect(accion));
      });
      break;
    }
    default:
      return FALSE;
  }
  if (!vedada) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean al_pedir_permiso(WebKitWebView*, WebKitPermissionRequest* peticion, gpointer) {
  // Geolocation, notifications, pointer lock, media devices, the clipboard, screen capture: all denied,
  // where WebKit's default would allow some (pointer lock).
  static_assert(!PoliticaDePagina::permisos_concedidos);
  webkit_permission_request_deny(peticion);
  return TRUE;
}

}  // namespace

void aplicar_politica(WebKitWebView* vista, PoliticaDePagina politica) {
  g_signal_connect_data(vista, "decide-policy", G_CALLBACK(al_decidir), new PoliticaDePagina(std::move(politica)),
                        [](gpointer datos, GClosure*) { delete static_cast<PoliticaDePagina*>(datos); }, GConnectFlags{});
  g_signal_connect(vista, "permission-request", G_CALLBACK(al_pedir_permiso), nullptr);
}

}  // namespace brevantix::linux_gtk
