#include "plataforma/gtk/politica_de_navegacion.hpp"

#include <glib.h>

#include "plataforma/comun/barrera.hpp"
#include "plataforma/shell/documento_principal.hpp"
#include "plataforma/shell/navegacion_vedada.hpp"

namespace brevantix::linux_gtk {
namespace {

struct Reglas {
  std::string esquema_propio;
  std::vector<std::string> confiados;
};

// Judged on the response, the one step that tells the top document's load from a frame's; the request then
// carries the referrer of the navigation, redirects included.
bool documento_rechazado(WebKitResponsePolicyDecision* decision, const Reglas& reglas) {
  if (reglas.confiados.empty() || !webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  WebKitURIRequest* peticion = webkit_response_policy_decision_get_request(decision);
  const char* destino = webkit_uri_request_get_uri(peticion);
  SoupMessageHeaders* cabeceras = webkit_uri_request_get_http_headers(peticion);
  const char* referente = cabeceras ? soup_message_headers_get_one(cabeceras, "Referer") : nullptr;
  return documento_principal_vedado(destino ? destino : "", referente ? referente : "", reglas.confiados,
                                    reglas.esquema_propio);
}

}  // namespace

void vigilar_navegacion(WebKitWebView* vista, const std::string& esquema_propio, std::vector<std::string> confiados) {
  g_signal_connect_data(
      vista, "decide-policy",
      G_CALLBACK(+[](WebKitWebView* v, WebKitPolicyDecision* decision, WebKitPolicyDecisionType tipo,
                     gpointer datos) -> gboolean {
        const auto& reglas = *static_cast<Reglas*>(datos);
        if (tipo == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
          bool vedado = true;  // refused unless judged otherwise
          con_barrera("a page's response", [&] {
            vedado = documento_rechazado(WEBKIT_RESPONSE_POLICY_DECISION(decision), reglas);
          });
          if (!vedado) return FALSE;
          webkit_policy_decision_ignore(decision);
          return TRUE;
        }
        if (tipo != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            tipo != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
          return FALSE;
        }
        WebKitNavigationAction* accion =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* destino = webkit_uri_request_get_uri(webkit_navigation_action_get_request(accion));
        // While a page asks to navigate, the view's address is still that page's; a load the program
        // asked for shows its own address from the moment it is asked.
        const char* documento = webkit_web_view_get_uri(v);
        bool vedada = true;  // refused unless judged otherwise
        con_barrera("a navigation", [&] {
          vedada = navegacion_vedada(destino ? destino : "", documento ? documento : "",
                                     webkit_navigation_action_is_redirect(accion), reglas.esquema_propio);
        });
        if (!vedada) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }),
      new Reglas{esquema_propio, std::move(confiados)},
      [](gpointer datos, GClosure*) { delete static_cast<Reglas*>(datos); },
      GConnectFlags{});
}

}  // namespace brevantix::linux_gtk
