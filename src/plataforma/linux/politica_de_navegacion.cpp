#include "plataforma/linux/politica_de_navegacion.hpp"

#include <glib.h>

#include "plataforma/barrera.hpp"

namespace brevantix::linux_gtk {

void vigilar_navegacion(WebKitWebView* vista, const std::string& esquema_propio) {
  g_signal_connect_data(
      vista, "decide-policy",
      G_CALLBACK(+[](WebKitWebView* v, WebKitPolicyDecision* decision, WebKitPolicyDecisionType tipo,
                     gpointer datos) -> gboolean {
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
                                     webkit_navigation_action_is_redirect(accion), *static_cast<std::string*>(datos));
        });
        if (!vedada) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }),
      new std::string(esquema_propio), [](gpointer datos, GClosure*) { delete static_cast<std::string*>(datos); },
      GConnectFlags{});
}

}  // namespace brevantix::linux_gtk
