// The start-up yardstick: a bare GTK + WebKitGTK window, as small as a program can be, loading one page.
// Usage: bench_ventana_desnuda URL CERT.pem HOST
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  gtk_init(nullptr, nullptr);
  WebKitWebContext* contexto = webkit_web_context_get_default();
  webkit_web_context_set_sandbox_enabled(contexto, TRUE);
  if (GTlsCertificate* c = g_tls_certificate_new_from_file(argv[2], nullptr)) {
    webkit_web_context_allow_tls_certificate_for_host(contexto, c, argv[3]);
    g_object_unref(c);
  }
  GtkWidget* ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(ventana), 1440, 900);
  gtk_window_set_position(GTK_WINDOW(ventana), GTK_WIN_POS_CENTER);
  GtkWidget* vista = webkit_web_view_new_with_context(contexto);
  gtk_container_add(GTK_CONTAINER(ventana), vista);
  g_signal_connect(ventana, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vista), argv[1]);
  gtk_widget_show_all(ventana);
  gtk_main();
  return 0;
}
