#include "plataforma/linux/canal_ipc.hpp"

#include <libsoup/soup.h>

#include <atomic>
#include <string_view>

#include "plataforma/linux/puente_webkit.hpp"

namespace brevantix::linux_gtk {
namespace {

using Atender = std::function<void(WebKitURISchemeRequest*)>;

std::string leer_cuerpo(GInputStream* flujo, goffset largo) {
  std::string cuerpo;
  if (!flujo) return cuerpo;
  // Sized up front: growing a string of hundreds of megabytes by doubling would hold two copies.
  if (largo > 0) cuerpo.reserve(static_cast<std::size_t>(largo));
  char bloque[64 * 1024];
  gssize n = 0;
  while ((n = g_input_stream_read(flujo, bloque, sizeof(bloque), nullptr, nullptr)) > 0) {
    cuerpo.append(bloque, static_cast<std::size_t>(n));
  }
  return cuerpo;
}

// Holds the request until it is answered; one that is dropped unanswered still gets a reply.
class PeticionRetenida {
 public:
  PeticionRetenida(WebKitURISchemeRequest* s, std::string origen, std::shared_ptr<ColaDeUi> cola)
      : solicitud_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(s))), origen_(std::move(origen)), cola_(std::move(cola)) {}
  ~PeticionRetenida() {
    if (!solicitud_) return;
    if (cola_->en_hilo_ui()) {
      terminar_ipc(solicitud_, origen_, fallo("the program did not answer"));
      g_object_unref(solicitud_);
    } else {
      cola_->publicar([s = solicitud_, o = origen_] {
        terminar_ipc(s, o, fallo("the program did not answer"));
        g_object_unref(s);
      });
    }
  }
  PeticionRetenida(const PeticionRetenida&) = delete;
  PeticionRetenida& operator=(const PeticionRetenida&) = delete;

  void contestar(const Respuesta& r) {
    if (!solicitud_) return;
    terminar_ipc(solicitud_, origen_, r);
    g_object_unref(solicitud_);
    solicitud_ = nullptr;
  }

 private:
  WebKitURISchemeRequest* solicitud_;
  std::string origen_;
  std::shared_ptr<ColaDeUi> cola_;
};

}  // namespace

void registrar_canal_ipc(WebKitWebContext* contexto, std::function<void(WebKitURISchemeRequest*)> atender) {
  webkit_web_context_register_uri_scheme(
      contexto, esquema_ipc,
      [](WebKitURISchemeRequest* s, gpointer datos) { (*static_cast<Atender*>(datos))(s); },
      new Atender(std::move(atender)), [](gpointer datos) { delete static_cast<Atender*>(datos); });
  WebKitSecurityManager* seguridad = webkit_web_context_get_security_manager(contexto);
  webkit_security_manager_register_uri_scheme_as_secure(seguridad, esquema_ipc);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(seguridad, esquema_ipc);
}

Resultado<PeticionIpc> leer_peticion_ipc(WebKitURISchemeRequest* s) {
  PeticionIpc p;
  SoupMessageHeaders* cabeceras = webkit_uri_scheme_request_get_http_headers(s);
  const char* origen = cabeceras ? soup_message_headers_get_one(cabeceras, "Origin") : nullptr;
  if (origen) p.origen = origen;
  const char* metodo = webkit_uri_scheme_request_get_http_method(s);
  if (!metodo || std::string_view(metodo) != "POST") return fallo("the bridge takes POST requests only");
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(s), G_URI_FLAGS_ENCODED_PATH, nullptr);
  if (!uri) return fallo("malformed bridge request");
  const std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  const std::string ruta = g_uri_get_path(uri);
  g_uri_unref(uri);
  const auto barra = ruta.find('/', 1);
  if (host != "localhost" || ruta.empty() || barra == std::string::npos) return fallo("malformed bridge request");
  p.ficha = ruta.substr(1, barra - 1);
  char* nombre = g_uri_unescape_string(ruta.c_str() + barra + 1, nullptr);
  if (!nombre) return fallo("malformed bridge request");
  p.comando = nombre;
  g_free(nombre);
  GInputStream* cuerpo = webkit_uri_scheme_request_get_http_body(s);
  p.argumentos = leer_cuerpo(cuerpo, cabeceras ? soup_message_headers_get_content_length(cabeceras) : 0);
  if (cuerpo) g_object_unref(cuerpo);
  return p;
}

void terminar_ipc(WebKitURISchemeRequest* s, const std::string& origen, const Respuesta& r) {
  auto* texto = new std::string(r ? a_texto_json(*r) : r.error());
  GBytes* bytes = g_bytes_new_with_free_func(texto->data(), texto->size(),
                                             [](gpointer t) { delete static_cast<std::string*>(t); }, texto);
  const auto largo = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* flujo = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* respuesta = webkit_uri_scheme_response_new(flujo, largo);
  webkit_uri_scheme_response_set_status(respuesta, r ? 200 : 422, nullptr);
  webkit_uri_scheme_response_set_content_type(respuesta, "text/plain; charset=utf-8");
  SoupMessageHeaders* cabeceras = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Without it the page could not read the answer; only the sender's own origin may.
  if (!origen.empty()) soup_message_headers_append(cabeceras, "Access-Control-Allow-Origin", origen.c_str());
  webkit_uri_scheme_response_set_http_headers(respuesta, cabeceras);
  webkit_uri_scheme_request_finish_with_response(s, respuesta);
  g_object_unref(respuesta);
  g_object_unref(flujo);
}

Responder responder_ipc(WebKitURISchemeRequest* solicitud, std::string origen, std::shared_ptr<ColaDeUi> cola) {
  auto retenida = std::make_shared<PeticionRetenida>(solicitud, std::move(origen), cola);
  auto usada = std::make_shared<std::atomic<bool>>(false);
  return [retenida, usada, cola](Respuesta r) {
    if (usada->exchange(true)) return;
    if (cola->en_hilo_ui()) {
      retenida->contestar(r);
      return;
    }
    cola->publicar([retenida, r = std::move(r)] { retenida->contestar(r); });
  };
}

}  // namespace brevantix::linux_gtk
