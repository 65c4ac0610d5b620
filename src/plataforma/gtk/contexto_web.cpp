#include "plataforma/gtk/contexto_web.hpp"

#include <string>

#include "plataforma/gtk/paginas_propias_webkit.hpp"

namespace brevantix::linux_gtk {
namespace {

WebKitWebContext* contexto_sin_sandbox(const AjustesDelShell& a) {
  if (!a.datos_web) return webkit_web_context_new_ephemeral();
  const std::string datos = a.datos_web->string();
  const std::string cache = (a.cache_web ? *a.cache_web : *a.datos_web / "cache").string();
  WebKitWebsiteDataManager* gestor = webkit_website_data_manager_new(
      "base-data-directory", datos.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // The panel's sign-in survives a restart, as in a browser.
  const std::string galletas = (*a.datos_web / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(gestor),
                                               galletas.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* contexto = webkit_web_context_new_with_website_data_manager(gestor);
  g_object_unref(gestor);
  return contexto;
}

// A page never saves a file by itself (an <a download> click, an attachment reply, in any window): files
// reach Downloads only through the program's own save command, which names and places them. Without a
// handler WebKit would save into Downloads under the server's name.
void cancelar_descargas(WebKitWebContext* contexto) {
  g_signal_connect(contexto, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* descarga) {
                     g_signal_connect(descarga, "decide-destination",
                                      G_CALLBACK(+[](WebKitDownload* d, const char*) -> gboolean {
                                        webkit_download_cancel(d);
                                        return TRUE;  // no destination: the default handler never runs
                                      }),
                                      nullptr);
                     webkit_download_cancel(descarga);
                   }),
                   nullptr);
}

}  // namespace

Resultado<WebKitWebContext*> crear_contexto_web(const AjustesDelShell& a) {
  GTlsCertificate* certificado = nullptr;
  if (!a.certificado_local.empty()) {
    GError* error = nullptr;
    certificado = g_tls_certificate_new_from_file(a.certificado_local.c_str(), &error);
    if (!certificado) {
      std::string texto = error->message;
      g_error_free(error);
      return fallo(texto);
    }
  }

  WebKitWebContext* contexto = contexto_sin_sandbox(a);
  webkit_web_context_set_sandbox_enabled(contexto, TRUE);
  webkit_web_context_set_cache_model(contexto, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  registrar_esquema_propio(contexto, a.esquema_propio, {a.pagina_de_carga, a.politica_de_contenido});
  cancelar_descargas(contexto);
  if (certificado) {
    // Pinned to the exact host strings of the loopback origins, and nothing else.
    for (const auto& host : a.hosts_con_certificado) {
      webkit_web_context_allow_tls_certificate_for_host(contexto, certificado, host.c_str());
    }
    g_object_unref(certificado);
  }
  return contexto;
}

}  // namespace brevantix::linux_gtk
