/*
 * Serves the program's own scheme to WebKit from memory. Each request passes through atender,
 * which guards servir against exceptions; servir compares host and path and answers with the
 * freshly made page or a 404, and responder wraps the text in a WebKit response. The
 * PaginasPropias given at registration is handed to every request as its data.
 */
#include "plataforma/gtk/paginas_propias_webkit.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string_view>

#include "plataforma/comun/barrera.hpp"

namespace brevantix::linux_gtk {
namespace {

void responder(WebKitURISchemeRequest* solicitud, int estado, const char* razon, std::string cuerpo,
               const char* tipo, const std::string* politica) {
  // Read before the move below, which leaves cuerpo without its text.
  const auto tamano = static_cast<gint64>(cuerpo.size());
  // The bytes point into this heap string without copying it, so it is deleted by the GBytes free
  // function once the last reference goes, which may be after this function returns.
  auto* dueno = new std::string(std::move(cuerpo));
  GBytes* bytes = g_bytes_new_with_free_func(dueno->data(), dueno->size(),
                                             [](gpointer d) { delete static_cast<std::string*>(d); }, dueno);
  GInputStream* flujo = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* respuesta = webkit_uri_scheme_response_new(flujo, tamano);
  webkit_uri_scheme_response_set_status(respuesta, estado, razon);
  webkit_uri_scheme_response_set_content_type(respuesta, tipo);
  SoupMessageHeaders* cabeceras = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(cabeceras, "Content-Type", tipo);
  if (politica) soup_message_headers_append(cabeceras, "Content-Security-Policy", politica->c_str());
  webkit_uri_scheme_response_set_http_headers(respuesta, cabeceras);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(solicitud, respuesta);
  g_object_unref(respuesta);
  g_object_unref(flujo);
}

void servir(WebKitURISchemeRequest* solicitud, gpointer datos) {
  const auto& paginas = *static_cast<const PaginasPropias*>(datos);
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(solicitud), G_URI_FLAGS_NONE, nullptr);
  const std::string_view host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  const std::string_view ruta = uri ? g_uri_get_path(uri) : "";
  // The host and path views point into uri, so the comparison must be finished before the unref.
  // The query is not part of the path: /index.html?a=1 still matches, while /otra.html gets the
  // 404.
  const bool es_indice = host == "localhost" && (ruta == "/" || ruta == "/index.html");
  if (uri) g_uri_unref(uri);
  if (es_indice) {
    responder(solicitud, 200, "OK", paginas.pagina_de_carga(), "text/html", &paginas.politica_de_contenido);
  } else {
    responder(solicitud, 404, "Not Found", "", "text/plain", nullptr);
  }
}

// Every request is finished, even when making its page fails: an unfinished one leaves the load hanging.
void atender(WebKitURISchemeRequest* solicitud, gpointer datos) {
  // Set only after servir returns. The page text is made before responder starts, so an exception
  // from pagina_de_carga leaves the request unfinished and the error below is its only answer.
  bool servida = false;
  con_barrera("the program's own page", [&] {
    servir(solicitud, datos);
    servida = true;
  });
  if (!servida) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the page could not be made");
    webkit_uri_scheme_request_finish_error(solicitud, error);
    g_error_free(error);
  }
}

}  // namespace

void registrar_esquema_propio(WebKitWebContext* contexto, const std::string& esquema, PaginasPropias paginas) {
  // WebKit keeps this heap copy for the handler and frees it with the deleter.
  webkit_web_context_register_uri_scheme(contexto, esquema.c_str(), atender, new PaginasPropias(std::move(paginas)),
                                         [](gpointer datos) { delete static_cast<PaginasPropias*>(datos); });
  // A secure context: the page may use what https pages may, and loads from it are not mixed content.
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(contexto),
                                                        esquema.c_str());
}

}  // namespace brevantix::linux_gtk
